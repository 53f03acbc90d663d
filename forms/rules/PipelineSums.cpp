/*
 * Adds the grid's lengths into five class totals and derives the sums grid's figures, texts, tints
 * and plausibility. SumPipelineAnswers and SumPipelineCells both end in SumPipelineLengths. value
 * combines the five totals for each sums cell, text formats that figure, and shown reads the text
 * back. The tint, hint and plausibility check then compare column 4 of a row with the previous
 * totals.
 */
#include "forms/rules/PipelineSums.h"

#include "tables/KeyedTable.h"
#include "tables/NumberRules.h"

using namespace PipelineGrid;

double PipelineSums::value(int col, int row) const
{
    // Each (col, row) is folded into one label; for example, column 4 of row 2 gives 24. Column 3
    // of row 1 gives 13, which has no case and falls to 0.
    switch (row * 10 + col) {
    case 11:
        return a01;
    case 12:
        return a15;
    case 14:
        return a01 + a15;
    case 21:
        return v01;
    case 22:
        return v15;
    case 23:
        return p5;
    case 24:
        return v01 + v15 + p5;
    case 31:
        return a01 + v01;
    case 32:
        return a15 + v15;
    case 33:
        return p5;
    case 34:
        return a01 + v01 + a15 + v15 + p5;
    default:
        return 0;
    }
}

QString PipelineSums::text(int col, int row) const
{
    if (col < 1 || col > 4 || row < 1 || row > 3)
        return {};
    if (col == 3 && row == 1)
        return QStringLiteral("-");
    return FormatOneDecimal(value(col, row));
}

double PipelineSums::shown(int col, int row) const
{
    // Comparisons use the figure as displayed, so a sum of 12.34 compares as 12.3.
    return ParseDecimal(text(col, row), 0);
}

PipelineSums SumPipelineLengths(const std::array<double, Cells> &lengths)
{
    PipelineSums s;
    for (int row = 0; row < Rows; ++row) {
        // Within a row, columns 0-2, 3-5, 6-8 and 9-11 are the three diameters of each class, and
        // column 12 stands alone.
        const double *l = &lengths[row * Columns];
        s.a01 += l[0] + l[1] + l[2];
        s.a15 += l[3] + l[4] + l[5];
        s.v01 += l[6] + l[7] + l[8];
        s.v15 += l[9] + l[10] + l[11];
        s.p5 += l[12];
    }
    return s;
}

PipelineSums SumPipelineCells(const PipelineCells &cells)
{
    std::array<double, Cells> lengths{};
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            lengths[row * Columns + col] = PipelineLength(cells.at(col, row));
    return SumPipelineLengths(lengths);
}

PipelineSums SumPipelineAnswers(const KeyedTable &answers, int column)
{
    PipelineCells cells;
    // A fresh binding is built on every call; the cache is not used here.
    const PipelineBinding binding(answers);
    for (const PipelineCellText &c : PipelineCellsFromAnswers(answers, binding, column))
        cells.set(c.col, c.row, c.text);
    return SumPipelineCells(cells);
}

Tint PipelineTotalTint(const PipelineSums &sums, const PipelinePreviousTotals &previous, int row, int tolerance)
{
    // The current value is the shown total in column 4 of the given row.
    return PreviousYearTint(previous.forSumsRow(row), sums.shown(4, row), tolerance, PreviousYearEdges::Total);
}

QString PipelineTotalHint(const PipelinePreviousTotals &previous, int row, const QString &text2046,
                          const QString &text2047)
{
    const double total = previous.forSumsRow(row);
    if (total == 0)
        return text2046.isNull() ? QLatin1String("") : text2046;
    return text2047 + QLatin1Char(' ') + FormatOneDecimal(total) + QStringLiteral(" km");
}

PipelinePlausibility CheckPipelinePlausibility(const PipelineSums &sums, const PipelinePreviousTotals &previous,
                                               int tolerance)
{
    // A zero total is reported before any deviation is checked; rows are then tried from 1 to 3,
    // and the first row out of tolerance is returned.
    if (sums.shown(4, 3) == 0)
        return {PipelinePlausibility::TotalZero, 0};
    for (int row = 1; row <= 3; ++row)
        if (PipelineTotalTint(sums, previous, row, tolerance) == Tint::Deviation)
            return {PipelinePlausibility::Deviates, row};
    return {PipelinePlausibility::Plausible, 0};
}
