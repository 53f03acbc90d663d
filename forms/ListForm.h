#pragma once

#include "forms/rules/ListRows.h"

#include <QString>
#include <QVector>

#include <functional>

class QComboBox;
class StringGrid;
class TForm_Main;

// A dialog-edited list bound to its entries in the answer table.
struct ListBinding
{
    StringGrid *grid;
    ListLayout layout;
    // The order the save writes the entries in.
    int sortColumn;
    Qt::SortOrder sortOrder;
};

// Fills the grid with the entries of `sourceColumn` (empty entries left out).
void LoadList(TForm_Main &m, const ListBinding &list, int sourceColumn);

// Column `textColumn` of every row becomes the item of `combo` that the item
// number in `codeColumn` names; a number out of range leaves the text alone.
void RefreshItemTexts(StringGrid *grid, int codeColumn, int textColumn, const QComboBox *combo);

// The save of a list form: each list sorted in its grid and written into the
// table, the survey status (kept at "2" only in the developer mode), the
// completion answer of `form`, the unchanged flag `unchangedFNumber` ("1"
// when every list equals last year's, else empty), then the uploads: each
// list's prefix, the flag, the completion and the status. All accepted: the
// grids are emptied and `reload` fills them again, with FormsLoading raised.
void SaveListForm(TForm_Main &m, int form, const QVector<const ListBinding *> &lists,
                  const QString &unchangedFNumber, const std::function<void()> &reload);
