#pragma once

#include "forms/rules/PipelineGrid.h"
#include "forms/rules/PreviousYearRule.h"

#include <QString>
#include <array>

// The line lengths of the pipeline grid summed by line type and pressure
// class, as the sums grid of form 5 shows them. Lines above 5 bar count as
// distribution/transport lines.
//
// The sums grid (column, row), rows 1 to 3 = connection, distribution/
// transport, total; columns 1 to 4 = 0-1 bar, >1-5 bar, >5 bar, total:
//
//                0-1 bar     >1-5 bar    >5 bar   Total
//   connection   a01         a15         "-"      a01 + a15
//   distribution v01         v15         p5       v01 + v15 + p5
//   total        a01 + v01   a15 + v15   p5       a01 + v01 + a15 + v15 + p5
//
// The cantons form compares its lengths with the two totals of row 3:
//   SumPipelineCells(cells).text(1, 3) / .text(2, 3)  (the texts as shown)
//   SumPipelineCells(cells).shown(1, 3) / .shown(2, 3) (those texts as numbers)
struct PipelineSums
{
    double a01 = 0; // connection lines 0-1 bar (grid columns 0-2)
    double a15 = 0; // connection lines >1-5 bar (columns 3-5)
    double v01 = 0; // distribution/transport 0-1 bar (columns 6-8)
    double v15 = 0; // distribution/transport >1-5 bar (columns 9-11)
    double p5 = 0;  // all lines above 5 bar (column 12)

    // The figure of a sums-grid cell; 0 outside columns 1-4, rows 1-3 and
    // for the connection lines above 5 bar.
    double value(int col, int row) const;
    // Its text as the sums grid shows it: one decimal ("%.1f"), "-" for the
    // connection lines above 5 bar, the empty text outside the figures.
    QString text(int col, int row) const;
    // That text read back as a number (the figure rounded as shown), which is
    // what the checks compare.
    double shown(int col, int row) const;
};

// Sums of the cells' lengths (text that is not a number counts as 0).
PipelineSums SumPipelineCells(const PipelineCells &cells);
// Sums of lengths already read, indexed row * 13 + column.
PipelineSums SumPipelineLengths(const std::array<double, PipelineGrid::Cells> &lengths);
// Sums of the values stored in a column of the F-number table ("Aktuell" or
// "Vorjahr"), placed as the grid places them.
PipelineSums SumPipelineAnswers(const KeyedTable &answers, int column);

// The colour of a "Total" cell of the sums grid (column 4, rows 1-3) against
// last year's total of that line type with the tolerance "Toleranz_t08".
Tint PipelineTotalTint(const PipelineSums &sums, const PipelinePreviousTotals &previous, int row, int tolerance);

// The hint of a "Total" cell: "<text 2047> <previous total, one decimal> km",
// or text 2046 when last year's total is 0.
QString PipelineTotalHint(const PipelinePreviousTotals &previous, int row, const QString &text2046,
                          const QString &text2047);

// The plausibility check when form 5 is marked complete.
struct PipelinePlausibility
{
    enum Outcome {
        TotalZero, // the total length shows 0.0: ask (text 2015), result untouched
        Plausible, // F99010303 "1"
        Deviates,  // F99010303 "0": ask (text 2016)
    };
    Outcome outcome = Plausible;
    int row = 0; // with Deviates: the first sums row (1-3) out of tolerance
};
PipelinePlausibility CheckPipelinePlausibility(const PipelineSums &sums, const PipelinePreviousTotals &previous,
                                               int tolerance);
