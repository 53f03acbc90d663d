/*
 * Turns a pasted block or CSV text into the 13 by 9 pipeline grid and writes the grid back out as
 * ";"-separated CSV. ParsePipelineBlock reads the lines in order: line i within the first Rows
 * lines fills row i, and field k fills column k when PipelineCellKeeps accepts it. Each field it
 * drops is recorded in the report's notes with 1-based positions. Lines past the grid are not
 * parsed and only yield one closing note. WritePipelineCsv writes every cell of every row.
 */
#include "forms/rules/PipelineExchange.h"

#include "tables/Delimited.h"

using namespace PipelineGrid;

namespace {

// A text is blank when every UTF-16 unit is at most 32, so spaces and control characters count as
// blank, and so does the empty text; "\t " is blank, while "0" is not.
bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

PipelineImport ParsePipelineBlock(const QString &text, QChar separator)
{
    PipelineImport result;
    ImportReport &report = result.report;
    const QStringList lines = SplitLines(text);
    int firstBeyond = 0, lastBeyond = 0; // 1-based line numbers with content beyond the rows
    for (int i = 0; i < lines.size(); ++i) {
        const QString lineNumber = QString::number(i + 1);
        if (i >= Rows) {
            if (!isBlank(lines[i])) {
                if (firstBeyond == 0)
                    firstBeyond = i + 1;
                lastBeyond = i + 1;
            }
            continue;
        }
        QString line = lines[i];
        // The commas are replaced before splitting, so a decimal comma such as "1,5" reaches the
        // cell as "1.5".
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        const QStringList fields = SplitDelimited(line, separator);
        for (int k = 0; k < fields.size() && k < Columns; ++k) {
            const QString &field = fields[k];
            if (isBlank(field))
                continue;
            // A rejected field gets a note and leaves its cell empty; taken counts only the cells
            // actually stored.
            if (!PipelineCellKeeps(field)) {
                report.notes.append({ImportText::NotANumber, {lineNumber, QString::number(k + 1), QuotedField(field)}});
                continue;
            }
            result.cells.set(k, i, field);
            ++report.taken;
        }
        // Only non-blank fields past the last column are counted, so trailing separators such as
        // "1;2;;;" raise no note.
        int extra = 0;
        for (int k = Columns; k < fields.size(); ++k)
            if (!isBlank(fields[k]))
                ++extra;
        if (extra > 0)
            report.notes.append(
                {ImportText::FieldsBeyondColumns, {lineNumber, QString::number(extra), QString::number(Columns)}});
    }
    // A single line of content past the grid gets the one-line note; two or more get the note with
    // the first and last line.
    if (firstBeyond != 0 && firstBeyond == lastBeyond)
        report.notes.append({ImportText::LineBeyondRows, {QString::number(firstBeyond), QString::number(Rows)}});
    else if (firstBeyond != 0)
        report.notes.append({ImportText::LinesBeyondRows,
                             {QString::number(firstBeyond), QString::number(lastBeyond), QString::number(Rows)}});
    return result;
}

QString WritePipelineCsv(const PipelineCells &cells)
{
    QString out;
    // Empty cells are written too, so the output always has Rows lines of Columns fields.
    for (int row = 0; row < Rows; ++row) {
        QStringList fields;
        for (int col = 0; col < Columns; ++col)
            fields.append(cells.at(col, row));
        out.append(JoinDelimited(fields, QLatin1Char(';'), QuoteRule::Export));
        out.append(QLatin1String("\r\n"));
    }
    return out;
}
