/*
 * Gives the five list grids their shared handlers and row helpers. The constructor attaches one
 * ListGrid to a grid's events. Removed rows, and inserted rows of the grids edited in place, mark
 * the owning form changed. The delete and edit buttons of a dialog-edited list arrive through the
 * deleteButtonClick and editButtonClick callbacks, which the Delete and Enter keys and the double
 * click also call. Data rows start at the grid's fixedRows(), and GridRows, SetGridRows and
 * EmptyGrid all count from there.
 */
#include "forms/ListGrid.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "platform/Platform.h"
#include "windows/widgets/StringGrid.h"

void DeleteGridRow(StringGrid *grid, int row)
{
    grid->deleteRow(row);
}

void EmptyGrid(StringGrid *grid)
{
    // Always deletes the first data row, so the loop ends once dataRowCount() reaches 0; each
    // deletion goes through DeleteGridRow and its row-deleted event.
    while (grid->dataRowCount() > 0)
        DeleteGridRow(grid, grid->fixedRows());
}

ListRows GridRows(const StringGrid *grid)
{
    ListRows rows;
    for (int r = grid->fixedRows(); r < grid->rowCount(); ++r) {
        QStringList row;
        // Every column up to colCount() is read, so each row list has exactly colCount() entries.
        for (int c = 0; c < grid->colCount(); ++c)
            row.append(grid->cell(c, r));
        rows.append(row);
    }
    return rows;
}

void SetGridRows(StringGrid *grid, const ListRows &rows)
{
    // Resizing first drops surplus rows or adds empty ones. value(c) then fills a missing entry
    // with an empty string, so a two-entry row in a seven-column grid leaves five cells empty.
    grid->setRowCount(grid->fixedRows() + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < grid->colCount(); ++c)
            grid->setCell(c, grid->fixedRows() + i, rows.at(i).value(c));
}

ListGrid::ListGrid(TForm_Main &main, StringGrid *grid, Options options)
    : m(main), m_grid(grid), m_options(options)
{
    grid->onCompareCells.attach(this,
        [this](int ac, int ar, int bc, int br, int &result) { CompareCells(ac, ar, bc, br, result); });
    grid->onRowsDeleted.attach(this, [this](int, int) { ColRowDeleted(); });
    grid->onKeyDown.attach(this, [this](int &key, Qt::KeyboardModifiers) { KeyDown(key); });
    grid->onTopLeftChanged.attach(this, [this] { TopLeftChanged(); });
    if (options.kind == Kind::DialogEdited) {
        grid->onDblClick.attach(this, [this] { DblClick(); });
        // Every row below row 0 is painted with black text, whether it is selected or not.
        grid->onPrepareCanvas.attach([](int, int row, CellStyle &s) {
            if (row > 0)
                s.fontColor = Qt::black;
        });
    } else {
        grid->onRowsInserted.attach(this, [this](int, int) { ColRowInserted(); });
        grid->onClick.attach(this, [this] { Click(); });
    }
}

void ListGrid::CompareCells(int acol, int arow, int bcol, int brow, int &result)
{
    result = CompareCellTexts(m_grid->cell(acol, arow), m_grid->cell(bcol, brow), m_grid->sortOrder());
}

void ListGrid::ColRowDeleted()
{
    FormSupport::MarkChanged(m, m_options.form);
}

void ListGrid::ColRowInserted()
{
    FormSupport::MarkChanged(m, m_options.form);
}

void ListGrid::KeyDown(int &key)
{
    if (m_options.kind == Kind::DialogEdited) {
        // Zeroing the key keeps the grid from acting on it after the button handler ran; without a
        // callback the key passes through unchanged.
        if (key == Qt::Key_Delete && deleteButtonClick) {
            key = 0;
            deleteButtonClick();
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editButtonClick) {
            key = 0;
            editButtonClick();
        }
        return;
    }
    // Right is swallowed once the selection lies past lastRightKeyColumn: with 3, a selection in
    // column 4 stays put.
    if (key == Qt::Key_Right && m_grid->selectionLeft() > m_options.lastRightKeyColumn)
        key = 0;
}

void ListGrid::DblClick()
{
    if (editButtonClick)
        editButtonClick();
}

void ListGrid::TopLeftChanged()
{
    // Any horizontal scroll is undone at once, so column 0 stays visible.
    if (m_grid->leftCol() != 0)
        m_grid->setLeftCol(0);
}

void ListGrid::Click()
{
    if (m_grid->dataRowCount() > 0 && m_grid->selectionLeft() == m_options.deleteColumn
        && AskDelete(m_options.deleteQuestion))
        DeleteGridRow(m_grid, m_grid->selectionTop());
}

bool ListGrid::HasInputFocus() const
{
    return m_grid->window()->focusWidget() == m_grid;
}

bool ListGrid::AskDelete(int questionId)
{
    return m.platform().askQuestion(&m, m.T(2024), m.T(questionId), m.T(2021), m.T(2022), BoxIcon::Warning);
}

void ListGrid::DeleteSelectedRow()
{
    if (m_grid->dataRowCount() == 0)
        return;
    // Lacking focus and a selection inside the fixed rows both give message 2058 and delete
    // nothing.
    if (!HasInputFocus()) {
        m.platform().showMessage(&m, m.T(2058));
        return;
    }
    const int row = m_grid->selectionTop();
    if (row < m_grid->fixedRows()) {
        m.platform().showMessage(&m, m.T(2058));
        return;
    }
    if (AskDelete(m_options.deleteQuestion))
        DeleteGridRow(m_grid, row);
}

bool ListGrid::EditAllowed()
{
    if (m_grid->dataRowCount() == 0)
        return false;
    if (!HasInputFocus() || m_grid->selectionTop() < m_grid->fixedRows()) {
        m.platform().showMessage(&m, m.T(2059));
        return false;
    }
    return true;
}
