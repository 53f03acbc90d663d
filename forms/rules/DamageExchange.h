#pragma once

#include "forms/rules/ImportReport.h"
#include "forms/rules/ListRows.h"

#include <QString>
#include <QStringList>

// The CSV file of the damage list: a title line, then one line per list row
// with the thirteen fields code, name, code, name, … , count (";"-separated,
// CR LF line ends).

// The list a file gives, with what was left out. A line is a damage row when
// its first character is "1" or "2" (a line type); it is split at ";" only,
// double-quoted fields unquoted, and only its codes and its count matter: the
// names are written again in the current language. An empty count becomes 1.
// Not taken, and noted with the line number and the reason: lines that do not
// start with a line type (the first line, the titles, is passed over without a
// note, blank lines too), rows with a code that is not one of the choices of
// its part (such a row could never be saved), rows whose count is not a whole
// number of 0 or more. Fields beyond the count are noted and ignored.
struct DamageImport
{
    ListRows rows; // DamageList::Columns cells each, names and delete mark empty
    ImportReport report;
};
DamageImport ParseDamageCsv(const QString &text);

// The file of a list: the line of `titles` (the titles of columns 0 to 12 as
// the grid shows them), then the thirteen cells of every row. A field holding
// a space, a control character, ";" or a double quote is quoted.
QString WriteDamageCsv(const QStringList &titles, const ListRows &rows);

// Text ids of the notes of the damage import.
namespace ImportText {
constexpr int NotADamageRow = 2108; // line %1: does not start with a line type (1 or 2)
constexpr int NotACode = 2109;      // line %1, column %2: "%3" is not a code of the list
} // namespace ImportText
