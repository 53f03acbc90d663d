#pragma once

#include "ui_TForm_DialogFremdeVersorgungen.h"
#include "ui_TForm_DialogKantone.h"
#include "ui_TForm_DialogNetz.h"
#include "ui_TForm_DialogOrnak.h"
#include "ui_TForm_DialogSchaden.h"
#include "ui_TForm_DialogSpeicher.h"
#include "ui_TForm_DialogVorgelagerteNetze.h"

#include <QDialog>
#include <QPointer>

// A dialog of the survey forms. It is created once at start and reused; it
// is shown without blocking while the main window is disabled (FormShow),
// and closing it enables the main window again (FormClose).
class SurveyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SurveyDialog(QWidget *mainWindow);

    QWidget *mainWindow() const { return m_main; }

    // Shows the dialog (non-blocking) with the main window disabled.
    void showDialog();

signals:
    void shown();  // FormShow
    void closed(); // FormClose

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_main;
    // The control of the main window that had the keyboard focus when the
    // dialog opened; disabling the window takes it away, closing gives it back.
    QPointer<QWidget> m_mainFocus;
    bool m_open = false;
};

#define OVIDOR_DIALOG(Name)                                                                                   \
    class Name : public SurveyDialog, public Ui::Name                                                         \
    {                                                                                                          \
    public:                                                                                                    \
        explicit Name(QWidget *mainWindow);                                                                   \
    };

OVIDOR_DIALOG(TForm_DialogNetz)
OVIDOR_DIALOG(TForm_DialogSchaden)
OVIDOR_DIALOG(TForm_DialogOrnak)
OVIDOR_DIALOG(TForm_DialogSpeicher)
OVIDOR_DIALOG(TForm_DialogFremdeVersorgungen)
OVIDOR_DIALOG(TForm_DialogVorgelagerteNetze)
OVIDOR_DIALOG(TForm_DialogKantone)

#undef OVIDOR_DIALOG
