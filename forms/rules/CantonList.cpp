/*
 * Reads, checks, colours and stores the canton rows of form 6 against answers whose keys are
 * Prefix, a two-digit canton code (positions 5-6) and a two-digit answer number (positions 7-8).
 * ReadCantonRows builds rows from one answer column, SetRowTexts and NewRow fill their display
 * columns, and StoreCantonRows writes them back to the current column. PreviousYearResult,
 * ListUnchangedResult, LengthTint and CellHint compare with last year's column, finding the answer
 * for a grid column through AnswerRowOfCell.
 */
#include "forms/rules/CantonList.h"

#include "tables/KeyedTable.h"
#include "tables/NumberRules.h"
#include "tables/SurveyTables.h"

#include <cmath>
#include <cstdlib>

namespace CantonList {

QString CodeText(int position)
{
    // Two digits, zero-padded: 7 gives "07".
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

QString AnswerKey(const QString &code, int nn)
{
    return Prefix + code + CodeText(nn);
}

int SourceColumn(const SurveyTables &tables)
{
    return ListSourceColumn(tables, QStringLiteral("F99010106"));
}

ListRows ReadCantonRows(const KeyedTable &answers, int sourceColumn)
{
    // A row per code up to 29 (the grid's 29 data rows); the codes that are
    // not listed go again.
    const bool thisYear = sourceColumn == ColAktuell;
    // Index 0 stays unused, so a row's index equals its canton code.
    ListRows rows(30, QStringList(Columns));
    for (int r = 1; r < answers.rowCount(); ++r) {
        const QString key = answers.cell(0, r);
        // Shorter keys cannot carry both the canton code and the answer number.
        if (!key.startsWith(Prefix) || key.size() < 9)
            continue;
        const int cc = ParseInteger(key.mid(5, 2), 0);
        if (cc <= 0 || cc >= int(rows.size()))
            continue;
        QStringList &row = rows[cc];
        const QString value = answers.cell(sourceColumn, r);
        const int nn = ParseInteger(key.mid(7, 2), 0);
        switch (nn) {
        case 1:
            // Answer 01 marks a canton as listed: a non-zero value sets the code, and only rows
            // with a code are returned.
            if (ParseInteger(value, 0) != 0)
                row[Code] = key.mid(5, 2);
            break;
        case 4:
        case 9:
            // These two answers always come from last year's column, whatever column is being
            // read.
            row[nn] = answers.cell(ColVorjahr, r);
            break;
        case 2:
        case 3:
            // The other answers are taken only when reading this year's column, and lengths get a
            // point in place of a comma.
            if (thisYear)
                row[nn] = QString(value).replace(QLatin1Char(','), QLatin1Char('.'));
            break;
        case 5: case 6: case 7: case 8: case 10: case 11:
            if (thisYear)
                row[nn] = value;
            break;
        default:
            break;
        }
    }
    // The listed rows come back in code order.
    ListRows listed;
    for (const QStringList &row : rows)
        if (ParseInteger(row.at(Code), 0) != 0)
            listed.append(row);
    return listed;
}

bool HasGeneralPermit(const QString &flag)
{
    // Only exactly 1 counts; empty or other values do not.
    return ParseInteger(flag, 0) == 1;
}

bool CellNotAsked(const QStringList &row, int col)
{
    // The up-to-1-bar building or operating count is not asked when the matching general-permit
    // flag is set.
    return (col == Building01 && HasGeneralPermit(row.value(BuildingFlag)))
           || (col == Operating01 && HasGeneralPermit(row.value(OperatingFlag)));
}

void SetRowTexts(ListRows &rows, const QStringList &abbreviations, const QString &notAsked)
{
    for (QStringList &row : rows) {
        // Short rows are padded to Columns, so the index writes below stay in range.
        while (row.size() < Columns)
            row.append(QString());
        const QString abbreviation = ItemText(row.at(Code), abbreviations);
        // A null text, meaning no list entry for the code, keeps the row's abbreviation.
        if (!abbreviation.isNull())
            row[Abbreviation] = abbreviation;
        for (int col : {Building01, Operating01})
            if (CellNotAsked(row, col))
                row[col] = notAsked;
        row[Delete] = QStringLiteral("x");
    }
}

QStringList NewRow(const KeyedTable &answers, int position, const QString &abbreviation, const QString &notAsked)
{
    QStringList row(Columns);
    row[Code] = CodeText(position);
    row[Abbreviation] = abbreviation;
    // A new row's flags come from last year's answers.
    row[BuildingFlag] = answers.cell(ColVorjahr, answers.findRow(AnswerKey(row[Code], 4)));
    row[OperatingFlag] = answers.cell(ColVorjahr, answers.findRow(AnswerKey(row[Code], 9)));
    ListRows one{row};
    SetRowTexts(one, {}, notAsked); // no list: the abbreviation stays
    return one.constFirst();
}

int FirstIncompleteRow(const ListRows &rows)
{
    // Returns the first row with any of the six lengths or counts empty, or -1 when all are filled
    // or there are no rows.
    for (int i = 0; i < rows.size(); ++i)
        for (int col : {Length01, Length15, Building01, Building15, Operating01, Operating15})
            if (rows.at(i).value(col).isEmpty())
                return i;
    return -1;
}

namespace {

QString absoluteCount(const QString &text)
{
    // Negative counts are stored as positive numbers, so "-3" becomes "3", and non-numbers become
    // "0".
    return QString::number(std::llabs(qint64(ParseInteger(text, 0))));
}

} // namespace

void StoreCantonRows(SurveyTables &tables, const ListRows &rows)
{
    KeyedTable &f = tables.fnummern();
    // All current answers under the prefix are blanked first, so cantons removed from the list
    // leave no values behind.
    for (int r = 1; r < f.rowCount(); ++r)
        if (f.cell(0, r).startsWith(Prefix))
            f.setCell(ColAktuell, r, QString());
    for (const QStringList &row : rows) {
        const QString cc = row.value(Code);
        auto store = [&](int nn, const QString &value) { tables.SetFValue(AnswerKey(cc, nn), value, ColAktuell); };
        // Answer 01 = "1" marks each stored canton as listed.
        store(1, QStringLiteral("1"));
        for (int nn : {Length01, Length15})
            if (!row.value(nn).isEmpty())
                store(nn, FormatFixed(std::fabs(ParseDecimal(row.value(nn), 0)), 2));
        store(BuildingFlag, row.value(BuildingFlag));
        store(OperatingFlag, row.value(OperatingFlag));
        for (int nn : {Building01, Operating01}) {
            // Parsing with a default of -1 means that empty, non-numeric or negative text stores
            // nothing.
            const int count = ParseInteger(row.value(nn), -1);
            if (count >= 0)
                store(nn, QString::number(count));
        }
        for (int nn : {Building15, Other01, Other15, Operating15})
            if (!row.value(nn).isEmpty())
                store(nn, absoluteCount(row.value(nn)));
    }
}

QString PreviousYearResult(const KeyedTable &answers, const ListRows &rows)
{
    // Starts as passing. An unanswered current length clears the result to empty until a later
    // passing comparison sets "1" again, and any failing length returns "0" at once.
    QString result = QStringLiteral("1");
    for (const QStringList &row : rows) {
        const QString canton = Prefix + row.value(Code);
        for (int r = 1; r < answers.rowCount(); ++r) {
            const QString key = answers.cell(0, r);
            if (key.size() < 9 || !key.startsWith(canton))
                continue;
            const QStringView nn = QStringView(key).mid(7, 2);
            // Only answers 02 and 03, the two lengths, are compared.
            const int col = nn == u"02" ? Length01 : (nn == u"03" ? Length15 : -1);
            if (col < 0)
                continue;
            const double prev = ParseDecimal(answers.cell(ColVorjahr, r), -1);
            const double cur = ParseDecimal(row.value(col), -1);
            const int tol = ParseInteger(answers.cell(ColTol, r), 0);
            // Without a previous value there is nothing to compare.
            if (prev == -1)
                continue;
            if (cur == -1) {
                result.clear();
                continue;
            }
            // From zero last year, any non-zero length fails (0 to 0.5, for example); elsewhere a
            // tolerance of 0 skips the check.
            if (prev == 0) {
                if (cur != 0)
                    return QStringLiteral("0");
                result = QStringLiteral("1");
                continue;
            }
            if (tol == 0)
                continue;
            if (!WithinTolerance(prev, cur, tol))
                return QStringLiteral("0");
            result = QStringLiteral("1");
        }
    }
    return result;
}

QString ListUnchangedResult(const KeyedTable &answers)
{
    // A canton whose listed flag differs between the two years makes the result empty; when all
    // are equal the list counts as unchanged.
    for (int cc = 1; cc <= Cantons; ++cc) {
        const int r = answers.findRow(AnswerKey(CodeText(cc), 1));
        if (answers.cell(ColVorjahr, r) != answers.cell(ColAktuell, r))
            return QString();
    }
    return QStringLiteral("1");
}

int AnswerRowOfCell(const KeyedTable &answers, const QString &code, int col)
{
    // Only two-character codes can have answers.
    if (code.size() != 2)
        return -1;
    const QString canton = Prefix + code;
    // The answers of a canton stand together in the table: start at its
    // first one and stop where they end.
    const int first = answers.findRow(AnswerKey(code, 1));
    bool inBlock = false;
    // When findRow gives no row above 0, the scan starts at row 1 and still stops where the
    // canton's first block of answers ends.
    for (int r = first > 0 ? first : 1; r < answers.rowCount(); ++r) {
        const QString key = answers.cell(0, r);
        if (!key.startsWith(canton)) {
            if (inBlock)
                break;
            continue;
        }
        inBlock = true;
        // The ColRef1 cell names the grid column that an answer belongs to.
        if (ParseInteger(answers.cell(ColRef1, r), 0) == col)
            return r;
    }
    return -1;
}

Tint LengthTint(const KeyedTable &answers, const QStringList &row, int col)
{
    const int r = AnswerRowOfCell(answers, row.value(Code), col);
    if (r < 0)
        return Tint::Unchanged;
    // -1 marks a missing or unreadable number and is passed to PreviousYearTint as no value.
    auto value = [](double v) { return v == -1 ? std::nullopt : std::optional<double>(v); };
    return PreviousYearTint(value(ParseDecimal(answers.cell(ColVorjahr, r), -1)),
                            value(ParseDecimal(row.value(col), -1)), ParseInteger(answers.cell(ColTol, r), 0),
                            PreviousYearEdges::CantonLength);
}

QString CellHint(const KeyedTable &answers, const QStringList &row, int col, const QString &text2046,
                 const QString &text2047)
{
    const int r = AnswerRowOfCell(answers, row.value(Code), col);
    if (r < 0)
        return QString();
    const QString previous = answers.cell(ColVorjahr, r);
    // Without a previous value the hint is text 2046; a null 2046 becomes an empty, non-null
    // string.
    if (previous.isEmpty())
        return text2046.isNull() ? QStringLiteral("") : text2046;
    // A previous "12.5" in a length column reads text 2047 followed by " 12.5 km"; counts get no
    // unit.
    return text2047 + QLatin1Char(' ') + previous
           + ((col == Length01 || col == Length15) ? QStringLiteral(" km") : QString());
}

} // namespace CantonList
