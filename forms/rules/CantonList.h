#pragma once

#include "forms/rules/ListRows.h"
#include "forms/rules/PreviousYearRule.h"

#include <QString>
#include <QStringList>

class KeyedTable;
class SurveyTables;

// The cantons list of form 6. A canton is known by its two-digit code cc,
// its position in the canton list of the dialog ("01" AG … "26" ZH, "27"
// FL). Each canton has eleven answers "F8301" + cc + NN:
//
//   NN 01 the canton is listed ("1")      NN 02, 03 line lengths 0-1 bar, >1-5 bar
//   NN 04 general building-permit flag     NN 05-08 building permits
//   NN 09 general operating-permit flag    NN 10, 11 operating permits
//
// The "Vorjahr" value of NN 04 and 09 holds the canton's permit flag from
// the configuration, not last year's answer. The grid shows one canton per
// row; its column of each answer is NN (the "Ref1" of the answer), column 0
// the abbreviation, column 1 the code, column 12 the delete mark.
namespace CantonList {

enum Column {
    Abbreviation = 0,
    Code = 1,
    Length01 = 2,
    Length15 = 3,
    BuildingFlag = 4,
    Building01 = 5,
    Building15 = 6,
    Other01 = 7,
    Other15 = 8,
    OperatingFlag = 9,
    Operating01 = 10,
    Operating15 = 11,
    Delete = 12,
};
constexpr int Columns = 13;
constexpr int Cantons = 27;
// The answers of the grid's rows begin with this.
inline const QString Prefix = QStringLiteral("F8301");

// "01" … "27" for positions 1 … 27 of the canton list.
QString CodeText(int position);
// "F8301" + cc + NN.
QString AnswerKey(const QString &code, int nn);

// The form's own answers once it was saved this year (its completion answer
// F99010106 reads as 1 or more), else last year's: a form never saved
// starts from last year's canton list, without last year's values.
int SourceColumn(const SurveyTables &tables);

// The cantons of `sourceColumn` in code order: a canton is listed when its
// NN 01 value is a number other than 0. The permit flags come from
// "Vorjahr"'s configuration figures whatever the source; the lengths and
// counts only from this year's answers ("," read as "." in the lengths).
ListRows ReadCantonRows(const KeyedTable &answers, int sourceColumn);

// Whether a permit flag says that the canton has a general permit.
bool HasGeneralPermit(const QString &flag);
// Whether a cell is not asked (and cannot be edited): the 0-1 bar cell of a
// permit group whose canton has a general permit.
bool CellNotAsked(const QStringList &row, int col);

// The language-dependent texts of each row: the abbreviation from the code
// (`abbreviations` are the entries of the canton list), `notAsked` (text
// 2053) in the cells that are not asked, and the delete mark "x".
void SetRowTexts(ListRows &rows, const QStringList &abbreviations, const QString &notAsked);

// A new row for the canton at `position` (1 …) of the canton list, with its
// permit flags and texts.
QStringList NewRow(const KeyedTable &answers, int position, const QString &abbreviation, const QString &notAsked);

// The index of the first row with an empty length or count that the user
// has to give (columns 2, 3, 5, 6, 10, 11), or -1.
int FirstIncompleteRow(const ListRows &rows);

// Writes the rows into this year's answers: every answer under the prefix
// emptied, then per row NN 01 "1", the lengths with two decimals (absolute
// value), the flags as they are, the 0-1 bar permit counts when they read as
// whole numbers of 0 or more (so "not asked" is not stored), the other
// counts as absolute whole numbers when not empty.
void StoreCantonRows(SurveyTables &tables, const ListRows &rows);

// F99010304, the canton lengths against last year: "1" within tolerance,
// "0" once a length deviates (final), empty while a length is missing (a
// later length within tolerance sets "1" again).
QString PreviousYearResult(const KeyedTable &answers, const ListRows &rows);

// F99010310: "1" when every canton is listed in both years or in neither
// (NN 01 of "Vorjahr" and "Aktuell" equal), else empty.
QString ListUnchangedResult(const KeyedTable &answers);

// The table row of the answer shown in grid column `col` for canton `code`:
// the first "F8301" row of that canton whose "Ref1" reads as `col`, or -1.
int AnswerRowOfCell(const KeyedTable &answers, const QString &code, int col);

// The colour of a length cell (columns 2 and 3) against last year.
Tint LengthTint(const KeyedTable &answers, const QStringList &row, int col);

// The hint of a cell in columns 2 to 11: "<text 2047> <last year's value>"
// (with " km" for the lengths), or text 2046 without a value last year; a
// null text where no answer belongs to the cell.
QString CellHint(const KeyedTable &answers, const QStringList &row, int col, const QString &text2046,
                 const QString &text2047);

} // namespace CantonList
