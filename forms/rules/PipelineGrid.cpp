/*
 * Binds grid cells to rows of the F-number table and turns cell texts into lengths, tints, hints
 * and stored values. A PipelineBinding is built in one pass over the table. Each F1 or F2 row with
 * Ref1 and Ref2 inside the grid yields an answer, and the first such row of a cell supplies its
 * previous value and tolerance. Every such row with a non-zero Ref1 adds to the previous totals.
 * PipelineBindingCache rebuilds the binding only for another table or a new revision, and the
 * tint, hint, load and store functions read the binding instead of scanning the table.
 */
#include "forms/rules/PipelineGrid.h"

#include "tables/KeyedTable.h"
#include "tables/NumberRules.h"
#include "tables/SurveyTables.h"

#include <cmath>

namespace PipelineGrid {

bool IsPipelineAnswer(const QString &fnumber)
{
    return fnumber.startsWith(QLatin1String("F1")) || fnumber.startsWith(QLatin1String("F2"));
}

bool IsConnectionLine(const QString &fnumber)
{
    return fnumber.startsWith(QLatin1String("F2"));
}

// Above 5 bar is the single column 12, whatever the type and diameter; otherwise connection lines
// start at 0 and distribution lines at 6, >1-5 bar adds 3, and the diameter adds 0, 1 or 2. For
// example, distribution, From1To5 and From200 give 6 + 3 + 2 = 11.
int ColumnOf(Pressure pressure, LineType type, Diameter diameter)
{
    if (pressure == Pressure::Above5)
        return 12;
    int col = type == LineType::Connection ? 0 : 6;
    if (pressure == Pressure::From1To5)
        col += 3;
    if (diameter == Diameter::From80To199)
        col += 1;
    else if (diameter == Diameter::From200)
        col += 2;
    return col;
}

} // namespace PipelineGrid

using namespace PipelineGrid;

double PipelinePreviousTotals::forSumsRow(int row) const
{
    // Only sums rows 1 to 3 have a previous total; any other row, row 0 included, compares with 0.
    switch (row) {
    case 1:
        return connection;
    case 2:
        return distribution;
    case 3:
        return all;
    default:
        return 0;
    }
}

PipelineBinding::PipelineBinding(const KeyedTable &answers)
{
    // The loop starts at r = 1, so table row 0 is never read as an answer.
    for (int r = 1; r < answers.rowCount(); ++r) {
        const QString &fnumber = answers.row(r).at(0);
        if (!IsPipelineAnswer(fnumber))
            continue;
        const int ref1 = ParseInteger(answers.cell(ColRef1, r), 0);
        const double previous = PipelineLength(answers.cell(ColVorjahr, r));
        // The totals take every answer placed in some column, as the sums
        // grid's comparison always has.
        if (ref1 != 0) {
            (IsConnectionLine(fnumber) ? m_previousTotals.connection : m_previousTotals.distribution) += previous;
            m_previousTotals.all += previous;
        }
        const int ref2 = ParseInteger(answers.cell(ColRef2, r), 0);
        // The range check comes after the totals, so a row with Ref1 14 still adds to the totals
        // but binds no cell.
        if (ref1 < 1 || ref1 > Columns || ref2 < 1 || ref2 > Rows)
            continue;
        const PipelineAnswer a{r, ref1 - 1, ref2 - 1};
        m_answers.append(a);
        CellAnswer &c = m_cells[a.row * Columns + a.col];
        // A later row naming the same cell stays in m_answers, so StorePipelineCells still writes
        // it, but it does not replace the first row's previous value and tolerance.
        if (c.tableRow >= 0)
            continue;
        c.tableRow = r;
        c.previousText = answers.cell(ColVorjahr, r);
        c.previous = previous;
        c.tolerance = ParseInteger(answers.cell(ColTol, r), 0);
    }
}

const PipelineBinding::CellAnswer &PipelineBinding::cell(int col, int row) const
{
    // Out-of-range coordinates get a shared default whose tableRow of -1 reads as unbound.
    static const CellAnswer none;
    if (col < 0 || col >= Columns || row < 0 || row >= Rows)
        return none;
    return m_cells[row * Columns + col];
}

const PipelineBinding &PipelineBindingCache::of(const KeyedTable &answers)
{
    // The table pointer is only compared, never dereferenced; the binding is rebuilt when either
    // the address or the revision differs.
    if (m_table != &answers || m_revision != answers.revision()) {
        m_binding = PipelineBinding(answers);
        m_table = &answers;
        m_revision = answers.revision();
    }
    return m_binding;
}

double PipelineLength(const QString &text)
{
    return ParseDecimal(text, 0);
}

bool PipelineCellKeeps(const QString &text)
{
    // ParseDecimal falls back to -1, so unparsable text and a literal -1 are rejected alike.
    return text.isEmpty() || ParseDecimal(text, -1) != -1;
}

Tint PipelineCellTint(const PipelineBinding &binding, int col, int row, double current)
{
    const PipelineBinding::CellAnswer &a = binding.cell(col, row);
    if (a.tableRow < 0)
        return Tint::Unchanged;
    return PreviousYearTint(a.previous, current, a.tolerance, PreviousYearEdges::PipelineCell);
}

QString PipelineCellHint(const PipelineBinding &binding, int col, int row, const QString &text2046,
                         const QString &text2047)
{
    const PipelineBinding::CellAnswer &a = binding.cell(col, row);
    if (a.tableRow < 0)
        return {};
    // A previous value of 0 gets text2046; a null text2046 becomes the empty text, so only an
    // unbound cell returns a null hint.
    if (a.previous == 0)
        return text2046.isNull() ? QLatin1String("") : text2046;
    // The previous value is shown exactly as stored in the table, not reformatted.
    return text2047 + QLatin1Char(' ') + a.previousText + QStringLiteral(" km");
}

QVector<PipelineCellText> PipelineCellsFromAnswers(const KeyedTable &answers, const PipelineBinding &binding,
                                                   int column)
{
    QVector<PipelineCellText> cells;
    for (const PipelineAnswer &a : binding.answers()) {
        QString value = answers.cell(column, a.tableRow);
        // Zero and unreadable values are skipped, so their cells stay empty when loading.
        if (PipelineLength(value) == 0)
            continue;
        value.replace(QLatin1Char(','), QLatin1Char('.'));
        cells.append({a.col, a.row, value});
    }
    return cells;
}

QString PipelineStoredValue(const QString &cellText)
{
    // Only the absolute value is stored, to one decimal; "-2.34" is stored as "2.3".
    const QString v = FormatFixed(std::fabs(PipelineLength(cellText)), 1);
    // A value that rounds to 0.0, such as "0.04", clears the answer.
    return v == QLatin1String("0.0") ? QString() : v;
}

void StorePipelineCells(KeyedTable &answers, const PipelineBinding &binding, const PipelineCells &cells)
{
    // Every bound answer is written, so rows sharing a cell all receive that cell's value.
    for (const PipelineAnswer &a : binding.answers())
        answers.setCell(ColAktuell, a.tableRow, PipelineStoredValue(cells.at(a.col, a.row)));
}
