#pragma once

#include "forms/rules/ListRows.h"

#include <QObject>

#include <functional>

class StringGrid;
class TForm_Main;

// Removes data row `row` (1 ...) of a grid: the rows below move up and the
// row count shrinks by one, which raises the grid's row-deleted event.
void DeleteGridRow(StringGrid *grid, int row);
// Removes every data row, one by one from the top.
void EmptyGrid(StringGrid *grid);

// The data rows of a grid, and a grid set to exactly these rows.
ListRows GridRows(const StringGrid *grid);
void SetGridRows(StringGrid *grid, const ListRows &rows);

// The behaviour the five list grids share: sorting by a title click with the
// numeric/ordinal rule, the change mark on removed (and, for the grids edited
// in place, inserted) rows, the keys, the double click, the black text of a
// selected row, the lock on the left-most column, and the delete column of
// the grids edited in place.
class ListGrid : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        DialogEdited, // read-only rows written by a dialog; add, delete and edit buttons
        InPlace,      // cells edited in the grid; a red delete column at the right
    };
    struct Options
    {
        int form = 0; // the form the grid belongs to
        Kind kind = Kind::DialogEdited;
        // Dialog-edited lists: the delete question's text (2025, 2066, 2027).
        // Grids edited in place: the delete column's question (2033, 2034).
        int deleteQuestion = 0;
        // Grids edited in place: the delete column, and the last column the
        // Right key may leave (it is swallowed beyond it).
        int deleteColumn = -1;
        int lastRightKeyColumn = -1;
    };

    ListGrid(TForm_Main &main, StringGrid *grid, Options options);

    StringGrid *grid() const { return m_grid; }
    int form() const { return m_options.form; }

    // The add, delete and edit buttons of a dialog-edited list act through
    // these; the Delete and Enter keys and the double click reach them too.
    std::function<void()> deleteButtonClick;
    std::function<void()> editButtonClick;

    // Whether the grid holds the keyboard focus of its window (a row of it was
    // selected last).
    bool HasInputFocus() const;
    // The delete button of a dialog-edited list: nothing without rows, 2058
    // without a selected row, else the question and, on yes, the removal of
    // the selected row.
    void DeleteSelectedRow();
    // The checks before the edit dialog opens: false without rows, and 2059
    // (false) without a selected row.
    bool EditAllowed();

    // The shared handlers, one per event.
    void CompareCells(int acol, int arow, int bcol, int brow, int &result);
    void ColRowDeleted();
    void ColRowInserted();
    void KeyDown(int &key);
    void DblClick();
    void TopLeftChanged();
    void Click();

private:
    bool AskDelete(int questionId);

    TForm_Main &m;
    StringGrid *m_grid;
    Options m_options;
};
