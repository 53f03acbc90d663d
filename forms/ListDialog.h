#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class ListGrid;
class QAbstractButton;
class SurveyDialog;
class TForm_Main;

// Adding and editing the rows of a dialog-edited list through its dialog.
// The dialog is shown without blocking while the main window is disabled;
// its OK button writes the row, Cancel and Escape write nothing.
class ListDialog : public QObject
{
    Q_OBJECT
public:
    // What a list's dialog holds, for one row of its grid.
    struct Fields
    {
        std::function<void()> clear;                      // for a new row
        std::function<void(const QStringList &row)> fill; // from a row
        std::function<void(QStringList &row)> write;      // into a row
    };

    ListDialog(TForm_Main &main, ListGrid &list, SurveyDialog *dialog, QAbstractButton *ok, QAbstractButton *cancel,
               int maxRows, Fields fields);

    // The add button: message 2036 when the list is full, else the emptied
    // dialog (tag 1) captioned `caption`.
    void Add(const QString &caption);
    // The edit button: nothing without rows, 2059 without a selected row,
    // else the dialog (tag 0) filled from the selected row.
    void Edit(const QString &caption);
    // BitBtn_OK5Click: 2002 while a required edit (one with a text hint) is
    // empty and the dialog stays open; else a new last row for an add, the
    // row written, the form marked changed and the dialog closed.
    void BitBtn_OK5Click();
    void BitBtn_AbbrechenClick();

private:
    TForm_Main &m;
    ListGrid &m_list;
    SurveyDialog *m_dialog;
    int m_maxRows;
    Fields m_fields;
};
