#pragma once

#include "forms/rules/ListRows.h"

#include <QString>
#include <QStringList>

class KeyedTable;

// The damage list of form 7. A damage category is six small codes (line
// type, pressure, diameter, material, gas escape, cause); each category is
// one answer of the F-number table:
//
//   "F" + (line type + 5) + pressure + "0" + diameter + "0" + material
//       + gas escape + cause                       e.g. F61010111
//
// whose value is the number of damages. The list grid holds one category per
// row: the code of each part in a hidden column, its name in the column to
// its right, then the count and the delete mark.
namespace DamageList {

enum Column {
    LineTypeCode = 0,
    LineTypeName = 1,
    PressureCode = 2,
    PressureName = 3,
    DiameterCode = 4,
    DiameterName = 5,
    MaterialCode = 6,
    MaterialName = 7,
    GasEscapeCode = 8,
    GasEscapeName = 9,
    CauseCode = 10,
    CauseName = 11,
    Count = 12,
    Delete = 13,
};
constexpr int Columns = 14;
// The six code columns, in F-number order.
constexpr int CodeColumns[6] = {LineTypeCode, PressureCode, DiameterCode, MaterialCode, GasEscapeCode, CauseCode};
// The number of choices of each part, in the same order.
constexpr int Choices[6] = {2, 2, 3, 9, 3, 6};

// The twelve answer groups in upload order: F6101 … F6203, F7101 … F7203.
QStringList GroupPrefixes();

// Whether an F-number is a damage answer ("F6…" or "F7…").
bool IsDamageAnswer(const QString &fnumber);

// The F-number a list row is saved under. A line-type code that is not a
// number counts as 1; the other codes are taken as they stand, so a code
// outside its choices gives an F-number that no answer has.
QString FNumberOfRow(const QStringList &row);

// The list as the answer table holds it: one row per damage answer with a
// count above 0, in table order, codes from the F-number, the count as
// stored and the names empty. Duplicates of a category and counts of 0 thus
// disappear when the list is read again after a save.
ListRows ReadDamageRows(const KeyedTable &answers);

// The save of the counts: every damage answer is emptied, then each row's
// count (its absolute value; text that is not a whole number counts as 0)
// is added to the answer of its category, so rows of one category add up
// and a row with count 0 stores "0" (a sum beyond the integer range stores
// its top, 2147483647). Rows whose F-number no damage answer has are left
// out; their number is returned.
int StoreDamageCounts(KeyedTable &answers, const ListRows &rows);

// The names of the six parts in the current language: the captions of the
// dialog's radio buttons and the items of its three lists.
struct NameLists
{
    QStringList lineTypes;
    QStringList pressures;
    QStringList diameters;
    QStringList materials;
    QStringList gasEscapes;
    QStringList causes;
};

// Each name column from the code to its left (empty for a code outside the
// choices), and the delete mark "x".
void FillNames(ListRows &rows, const NameLists &names);

// Whether the code text of part `part` (0 … 5) names one of its choices:
// exactly one digit from 1 to the number of choices.
bool IsValidCode(int part, const QString &code);

// The completion answer F99010107: "1" not complete, "2" complete, "3"
// complete because the utility cannot report damages.
QString CompletionValue(bool complete, bool optedOut);

} // namespace DamageList
