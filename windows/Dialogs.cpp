/*
 * Gives every survey dialog the same behaviour: it is a non-modal window that disables its main
 * window while it is open, and on closing enables the main window again and gives back the
 * keyboard focus. showEvent and hideEvent share the m_open flag, so each opening and each closing
 * is handled once and emits shown() or closed() once. The macro writes each named dialog's
 * constructor, which builds its form and fixes its size.
 */
#include "windows/Dialogs.h"

#include "tables/NumberRules.h"

#include <QHideEvent>
#include <QShowEvent>

SurveyDialog::SurveyDialog(QWidget *mainWindow) : QDialog(mainWindow), m_main(mainWindow)
{
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // FormCreate of every dialog: "." is the decimal separator.
    ApplyNumberFormatDefaults();
}

void SurveyDialog::showDialog()
{
    show();
    raise();
    activateWindow();
}

void SurveyDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event while the dialog is already open does nothing, so the saved focus widget is not
    // replaced.
    if (m_open)
        return;
    m_open = true;
    if (m_main) {
        // The focus widget is saved before the window is disabled, because disabling takes the
        // focus away.
        m_mainFocus = m_main->focusWidget();
        m_main->setEnabled(false);
    }
    // A disabled parent would disable the dialog too; keep it usable.
    setEnabled(true);
    emit shown();
}

void SurveyDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A hide that comes from the window system rather than from the program is not a close.
    if (!m_open || event->spontaneous())
        return;
    m_open = false;
    if (m_main) {
        m_main->setEnabled(true);
        if (m_mainFocus)
            m_mainFocus->setFocus(Qt::OtherFocusReason);
    }
    emit closed();
}

#define OVIDOR_DIALOG_IMPL(Name)                                                                              \
    Name::Name(QWidget *mainWindow) : SurveyDialog(mainWindow)                                                \
    {                                                                                                          \
        setupUi(this);                                                                                         \
        setFixedSize(size());                                                                                  \
    }

OVIDOR_DIALOG_IMPL(TForm_DialogNetz)
OVIDOR_DIALOG_IMPL(TForm_DialogSchaden)
OVIDOR_DIALOG_IMPL(TForm_DialogOrnak)
OVIDOR_DIALOG_IMPL(TForm_DialogSpeicher)
OVIDOR_DIALOG_IMPL(TForm_DialogFremdeVersorgungen)
OVIDOR_DIALOG_IMPL(TForm_DialogVorgelagerteNetze)
OVIDOR_DIALOG_IMPL(TForm_DialogKantone)
