/*
 * Moves list-form entries between the answer table and grid rows, using the prefix + RR + CC key
 * that entryKey builds. ReadListRows places each answer by its entry number and part.
 * WriteListRows renumbers the grid rows from 01. The comparison, sort and item helpers serve the
 * grids.
 */
#include "forms/rules/ListRows.h"

#include "tables/KeyedTable.h"
#include "tables/NumberRules.h"
#include "tables/SurveyTables.h"

#include <cmath>

int ListSourceColumn(const SurveyTables &tables, const QString &completionFNumber)
{
    return ParseInteger(tables.GetFValue(completionFNumber, ColAktuell), 0) >= 1 ? ColAktuell : ColVorjahr;
}

namespace {

const ListPart *partOf(const ListLayout &layout, QStringView part)
{
    for (const ListPart &p : layout.parts)
        if (p.part == part)
            return &p;
    return nullptr;
}

QString entryKey(const ListLayout &layout, int row, const QString &part)
{
    // The row number is padded to two digits: prefix "F0101", row 3 and part "02" give
    // "F01010302".
    return layout.prefix + QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')) + part;
}

} // namespace

ListRows ReadListRows(const KeyedTable &fnummern, const ListLayout &layout, int sourceColumn)
{
    QStringList emptyRow;
    for (int c = 0; c < layout.columnCount; ++c)
        emptyRow.append(QString());
    // A fixed slot per entry number lets answers arrive in any table order. An answer whose key
    // repeats overwrites the earlier one.
    ListRows rows(layout.maxRows, emptyRow);
    const qsizetype p = layout.prefix.size();
    for (int r = 1; r < fnummern.rowCount(); ++r) {
        const QString key = fnummern.cell(0, r);
        // The key must hold two entry digits and two part digits after the prefix before mid can
        // read them.
        if (!key.startsWith(layout.prefix) || key.size() < p + 4)
            continue;
        const int entry = ParseInteger(key.mid(p, 2), 0);
        const ListPart *part = partOf(layout, QStringView(key).mid(p + 2, 2));
        // Checking the column against columnCount keeps the write below inside the row.
        if (entry < 1 || entry > layout.maxRows || !part || part->column >= layout.columnCount)
            continue;
        QString value = fnummern.cell(sourceColumn, r);
        if (part->format == PartFormat::OneDecimal)
            value.replace(QLatin1Char(','), QLatin1Char('.'));
        rows[entry - 1][part->column] = value;
    }
    ListRows shown;
    // Empty entries are dropped only after every part is placed, so the remaining rows keep entry
    // order and the gaps close.
    for (const QStringList &row : rows)
        if (ParseInteger(row.value(layout.codeColumn), 0) != 0)
            shown.append(row);
    return shown;
}

void WriteListRows(SurveyTables &tables, const ListLayout &layout, const ListRows &rows)
{
    KeyedTable &f = tables.fnummern();
    // Every answer under the prefix is emptied first, which clears entries beyond the new row
    // count, such as entry 05 after a list shrinks from five rows to four.
    for (int r = 1; r < f.rowCount(); ++r)
        if (f.cell(0, r).startsWith(layout.prefix))
            f.setCell(ColAktuell, r, QString());
    for (int g = 0; g < rows.size(); ++g) {
        for (const ListPart &part : layout.parts) {
            QString value = rows.at(g).value(part.column);
            if (part.format == PartFormat::OneDecimal)
                value = FormatListNumber(value);
            tables.SetFValue(entryKey(layout, g + 1, part.part), value, ColAktuell);
        }
    }
}

bool ListsUnchanged(const KeyedTable &fnummern, const QStringList &prefixes)
{
    for (int r = 1; r < fnummern.rowCount(); ++r) {
        const QString key = fnummern.cell(0, r);
        // The answers are compared as stored text, so "1.0" against "1" counts as changed.
        for (const QString &prefix : prefixes)
            if (key.startsWith(prefix) && fnummern.cell(ColAktuell, r) != fnummern.cell(ColVorjahr, r))
                return false;
    }
    return true;
}

QString FormatListNumber(const QString &text)
{
    return FormatFixed(std::fabs(ParseDecimal(text, 0)), 1);
}

int CompareCellTexts(const QString &a, const QString &b, Qt::SortOrder order)
{
    // "." is the only decimal separator here: "1,5" is text.
    auto number = [](const QString &s) { return s.contains(QLatin1Char(',')) ? 0.0 : ParseDecimal(s, 0); };
    int result = 0;
    // Text holding "," reads as 0 here, which sends it to the text comparison.
    const double x = number(a);
    // With a = "10" and b = "9", the numeric branch gives 1, whereas a text comparison would put
    // "10" first. With a = "abc", the texts are compared even when b is a number.
    if (x != 0) {
        const double y = number(b);
        result = x > y ? 1 : (x < y ? -1 : 0);
    } else {
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        result = c > 0 ? 1 : (c < 0 ? -1 : 0);
    }
    return order == Qt::DescendingOrder ? -result : result;
}

void SortRows(ListRows &rows, int column, Qt::SortOrder order)
{
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QStringList v = rows[i];
        qsizetype j = i - 1;
        // Only a strictly greater row is shifted, so rows that compare equal keep their order. v
        // is copied first because the shift overwrites rows[i].
        while (j >= 0 && CompareCellTexts(rows[j].value(column), v.value(column), order) > 0) {
            rows[j + 1] = rows[j];
            --j;
        }
        rows[j + 1] = std::move(v);
    }
}

QString ItemText(const QString &number, const QStringList &items)
{
    const int n = ParseInteger(number, 0);
    if (n < 1 || n > items.size())
        return QString();
    return items.at(n - 1);
}
