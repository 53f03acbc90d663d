/*
 * Ties a list page's dialog to its grid. Add sets tag 1 and Edit sets tag 0, and the OK handler
 * reads that tag to decide whether to append a row before it writes the dialog into the selected
 * row. The Fields callbacks are the only link between the dialog's controls and the grid cells.
 */
#include "forms/ListDialog.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "forms/ListGrid.h"
#include "platform/Platform.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QAbstractButton>

ListDialog::ListDialog(TForm_Main &main, ListGrid &list, SurveyDialog *dialog, QAbstractButton *ok,
                       QAbstractButton *cancel, int maxRows, Fields fields)
    : QObject(dialog), m(main), m_list(list), m_dialog(dialog), m_maxRows(maxRows), m_fields(std::move(fields))
{
    connect(ok, &QAbstractButton::clicked, this, &ListDialog::BitBtn_OK5Click);
    connect(cancel, &QAbstractButton::clicked, this, &ListDialog::BitBtn_AbbrechenClick);
}

void ListDialog::Add(const QString &caption)
{
    // With maxRows 10, a grid of 10 rows still opens the dialog and a grid of 11 does not.
    if (m_list.grid()->rowCount() > m_maxRows) {
        m.platform().showMessage(&m, m.T(2036));
        return;
    }
    setTag(m_dialog, 1);
    m_dialog->setWindowTitle(caption);
    m_fields.clear();
    m_dialog->showDialog();
}

void ListDialog::Edit(const QString &caption)
{
    if (!m_list.EditAllowed())
        return;
    StringGrid *grid = m_list.grid();
    setTag(m_dialog, 0);
    // Subtracting the fixed rows turns the selected grid row into an index among the data rows.
    m_fields.fill(GridRows(grid).at(grid->selectionTop() - grid->fixedRows()));
    m_dialog->setWindowTitle(caption);
    m_dialog->showDialog();
}

void ListDialog::BitBtn_OK5Click()
{
    const QList<LabeledEdit *> edits = m_dialog->findChildren<LabeledEdit *>();
    for (const LabeledEdit *e : edits) {
        if (!e->placeholderText().isEmpty() && e->text().isEmpty()) {
            m.platform().showMessage(m_dialog, m.T(2002));
            return;
        }
    }
    StringGrid *grid = m_list.grid();
    if (tagOf(m_dialog) == 1) {
        grid->setRowCount(grid->rowCount() + 1);
        // Selects the new last row so that the write below lands in it, keeping the current column
        // or 0.
        grid->setCurrentCell(qMax(grid->col(), 0), grid->rowCount() - 1);
    }
    const int row = grid->selectionTop();
    if (row >= grid->fixedRows() && row < grid->rowCount()) {
        // Starts from the row's present cells, so columns the dialog leaves alone keep their text.
        QStringList cells;
        for (int c = 0; c < grid->colCount(); ++c)
            cells.append(grid->cell(c, row));
        m_fields.write(cells);
        for (int c = 0; c < grid->colCount(); ++c)
            grid->setCell(c, row, cells.value(c));
    }
    FormSupport::MarkChanged(m, m_list.form());
    m_dialog->close();
}

void ListDialog::BitBtn_AbbrechenClick()
{
    m_dialog->close();
}
