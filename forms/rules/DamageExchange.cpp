/*
 * Turns CSV text into damage-list rows plus an import report, and writes rows back as CSV. Each
 * line is checked in turn: line type, then the six codes, then the count. The first failure adds
 * one note and drops the line. Rows that pass are sized to DamageList::Columns cells, so FillNames
 * can add the names and the delete mark later.
 */
#include "forms/rules/DamageExchange.h"

#include "forms/rules/DamageList.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"

using namespace DamageList;

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

DamageImport ParseDamageCsv(const QString &text)
{
    DamageImport result;
    ImportReport &report = result.report;
    const QStringList lines = SplitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Line numbers in notes count from 1 and include blank lines, so they match the file as a
        // text editor numbers it.
        const QString lineNumber = QString::number(i + 1);
        if (isBlank(line))
            continue;
        if (!line.startsWith(QLatin1Char('1')) && !line.startsWith(QLatin1Char('2'))) {
            if (i > 0)
                report.notes.append({ImportText::NotADamageRow, {lineNumber}});
            continue;
        }
        const QStringList fields = SplitDelimited(line, QLatin1Char(';'));
        QStringList row(Columns);
        // Only fields 0 to Count are copied into the row; any later fields are only counted as
        // extra fields further down.
        for (int k = 0; k < fields.size() && k <= Count; ++k)
            row[k] = fields[k];
        bool valid = true;
        // The loop stops at the first bad code, so a row gets at most one code note.
        for (int part = 0; part < 6 && valid; ++part) {
            const int col = CodeColumns[part];
            if (!IsValidCode(part, row[col])) {
                report.notes.append({ImportText::NotACode, {lineNumber, QString::number(col + 1), QuotedField(row[col])}});
                valid = false;
            }
        }
        if (!valid)
            continue;
        // The default of -1 makes text that is not a number fail the same test as a negative
        // count, so "abc" and "-2" both get a note.
        if (row[Count].isEmpty())
            row[Count] = QStringLiteral("1");
        else if (ParseInteger(row[Count], -1) < 0) {
            report.notes.append(
                {ImportText::NotANumber, {lineNumber, QString::number(Count + 1), QuotedField(row[Count])}});
            continue;
        }
        int extra = 0;
        for (int k = Count + 1; k < fields.size(); ++k)
            if (!isBlank(fields[k]))
                ++extra;
        if (extra > 0)
            report.notes.append(
                {ImportText::FieldsBeyondColumns, {lineNumber, QString::number(extra), QString::number(Count + 1)}});
        result.rows.append(row);
        ++report.taken;
    }
    return result;
}

QString WriteDamageCsv(const QStringList &titles, const ListRows &rows)
{
    const QChar separator = QLatin1Char(';');
    const QLatin1String lineEnd("\r\n");
    // Only columns 0 to Count are written, which leaves out the delete mark; ParseDamageCsv reads
    // back the same thirteen fields.
    QString out = JoinDelimited(titles.mid(0, Count + 1), separator, QuoteRule::Export) + lineEnd;
    for (const QStringList &row : rows)
        out += JoinDelimited(row.mid(0, Count + 1), separator, QuoteRule::Export) + lineEnd;
    return out;
}
