#pragma once

#include "forms/rules/ImportReport.h"
#include "forms/rules/PipelineGrid.h"

#include <QChar>
#include <QString>

// Blocks of lengths that fill the pipeline grid in one go (a block copied
// from a spreadsheet, Tab-separated; a CSV file, ";"-separated) and the CSV
// file the grid is exported to.

// The grid a block gives, with what was left out. Line i (from 0) fills row
// i; every "," becomes "." before the line is split at `separator` only;
// double-quoted fields are unquoted; field k fills column k. Not taken, and
// noted with line and column: lines beyond row 9, fields beyond column 13,
// fields that are not a number (or -1, which the grid empties too). Blank
// lines and blank fields are simply empty cells. Every cell the block does
// not fill is empty.
struct PipelineImport
{
    PipelineCells cells;
    ImportReport report;
};
PipelineImport ParsePipelineBlock(const QString &text, QChar separator);

// The CSV file of the grid: 9 lines (material rows 0-8), each of 13 fields
// separated by ";" and ended by CR LF, no header; a field holding a space, a
// control character, ";" or a double quote is quoted.
QString WritePipelineCsv(const PipelineCells &cells);
