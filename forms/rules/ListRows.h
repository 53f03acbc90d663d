#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <Qt>

class KeyedTable;
class SurveyTables;

// The entries of a list form (co-operated and upstream networks, gas
// storages) as they live in the answer table: F-numbers prefix + RR + CC,
// where RR is the entry's row 01 ... and CC the part of the entry, each part
// held in one column of the list's grid.

// How a part is written into the table and read back.
enum class PartFormat {
    Text,       // as it stands
    OneDecimal, // a number: "," read as ".", written with one decimal, absolute value
};

struct ListPart
{
    QString part; // "01" ...
    int column;   // grid column
    PartFormat format = PartFormat::Text;
};

struct ListLayout
{
    QString prefix;  // "F0101"
    int maxRows = 0; // entries the table holds
    int columnCount = 0;
    // The hidden item number of the entry; an entry whose number reads as 0
    // (empty or not a number too) is empty and not shown.
    int codeColumn = 0;
    QVector<ListPart> parts;
};

// One grid row per entry, `columnCount` cells each.
using ListRows = QVector<QStringList>;

// The column a list is loaded from: this year's answers once the form was
// saved this year (its completion answer reads as 1 or more), else last
// year's, so that a new survey starts from last year's entries.
int ListSourceColumn(const SurveyTables &tables, const QString &completionFNumber);

// The entries of the table in row order, empty entries left out. Parts the
// layout does not name and rows beyond `maxRows` are ignored.
ListRows ReadListRows(const KeyedTable &fnummern, const ListLayout &layout, int sourceColumn);

// Empties this year's answers under the prefix and writes the rows as
// entries 01, 02, ... (SetFValue cleaning applies).
void WriteListRows(SurveyTables &tables, const ListLayout &layout, const ListRows &rows);

// True when every answer under the prefixes equals last year's.
bool ListsUnchanged(const KeyedTable &fnummern, const QStringList &prefixes);

// A pressure or volume as the lists store it: "," read as ".", a text that
// is not a number counts as 0, the absolute value with one decimal.
QString FormatListNumber(const QString &text);

// The sort rule of the list grids on two cell texts: numeric when the first
// text reads as a number other than 0 ("." as decimal separator), else an
// ordinal, case-sensitive comparison of the texts; -1, 0 or 1, the sign
// inverted for a descending order. The choice is taken on `a` alone.
int CompareCellTexts(const QString &a, const QString &b, Qt::SortOrder order);

// Sorts rows by one column with that rule: a stable insertion sort, safe with
// the rule's mix of numeric and textual comparisons.
void SortRows(ListRows &rows, int column, Qt::SortOrder order);

// The text of an item number ("1" is the first item) among `items`; null when
// the number is not a number or out of range.
QString ItemText(const QString &number, const QStringList &items);
