#pragma once

#include "forms/rules/PreviousYearRule.h"

#include <QString>
#include <QVector>
#include <array>

class KeyedTable;

// The pipeline grid of form 5: 13 columns (line type x pressure x diameter)
// by 9 rows (materials), each cell bound to one answer of the F-number table
// through its "Ref1" (column + 1) and "Ref2" (row + 1) cells. The answers of
// the form are the rows whose F-number begins with "F1" or "F2".
namespace PipelineGrid {
constexpr int Columns = 13;
constexpr int Rows = 9;
constexpr int Cells = Columns * Rows;

// Whether an F-number belongs to the pipeline grid ("F1…" or "F2…").
bool IsPipelineAnswer(const QString &fnumber);
// Whether it is a connection line ("F2…"; "F1…" are distribution/transport
// lines and the lines above 5 bar).
bool IsConnectionLine(const QString &fnumber);

// The column that the single-line dialog's choices designate.
enum class Pressure { UpTo1, From1To5, Above5 };
enum class LineType { Connection, Distribution };
enum class Diameter { Below80, From80To199, From200 };
int ColumnOf(Pressure pressure, LineType type, Diameter diameter);
} // namespace PipelineGrid

// The texts of the 117 cells, addressed (column, row) from 0.
class PipelineCells
{
public:
    const QString &at(int col, int row) const { return m_cells[index(col, row)]; }
    void set(int col, int row, const QString &text) { m_cells[index(col, row)] = text; }
    bool operator==(const PipelineCells &other) const = default;

private:
    static int index(int col, int row) { return row * PipelineGrid::Columns + col; }
    std::array<QString, PipelineGrid::Cells> m_cells;
};

// One answer of the grid in the F-number table and the cell it is bound to.
struct PipelineAnswer
{
    int tableRow = 0;
    int col = 0;
    int row = 0;
};

// The previous year's line lengths summed over the answers of the grid, by
// line type, as the sums grid compares them.
struct PipelinePreviousTotals
{
    double connection = 0;   // answers "F2…"
    double distribution = 0; // answers "F1…"
    double all = 0;
    // The total compared with row 1 (connection), 2 (distribution) or 3 (all)
    // of the sums grid.
    double forSumsRow(int row) const;
};

// What the grid reads from the F-number table, derived in one pass over it:
// the answers bound to cells, the first answer of each cell with its
// previous-year value and tolerance, and the previous-year totals. A cell's
// colour and hint then cost no scan of the table.
class PipelineBinding
{
public:
    PipelineBinding() = default;
    explicit PipelineBinding(const KeyedTable &answers);

    // The answers whose "Ref1" integer is 1..13 and "Ref2" integer 1..9, in
    // table order; several may name the same cell.
    const QVector<PipelineAnswer> &answers() const { return m_answers; }

    // The first answer (from the top of the table) bound to a cell.
    struct CellAnswer
    {
        int tableRow = -1; // -1: no answer is bound to the cell
        QString previousText;
        double previous = 0; // "Vorjahr" read as a number, 0 when unreadable
        int tolerance = 0;   // "Tol." read as an integer, 0 when unreadable
    };
    const CellAnswer &cell(int col, int row) const;

    const PipelinePreviousTotals &previousTotals() const { return m_previousTotals; }

private:
    QVector<PipelineAnswer> m_answers;
    std::array<CellAnswer, PipelineGrid::Cells> m_cells;
    PipelinePreviousTotals m_previousTotals;
};

// Keeps a binding until its table changes (see KeyedTable::revision).
class PipelineBindingCache
{
public:
    const PipelineBinding &of(const KeyedTable &answers);

private:
    const KeyedTable *m_table = nullptr;
    quint64 m_revision = 0;
    PipelineBinding m_binding;
};

// A cell text as a length: the number it reads as ("," counts as "."), 0
// when it is not a number.
double PipelineLength(const QString &text);
// Whether painting keeps a cell text: the empty text and every number but -1
// stay; anything else is emptied.
bool PipelineCellKeeps(const QString &text);

// The colour of a cell against last year: no bound answer keeps the grid's
// colour; then the pipeline variant of the previous-year rule.
Tint PipelineCellTint(const PipelineBinding &binding, int col, int row, double current);

// The hint of a cell: "<text 2047> <previous value as stored> km", or text
// 2046 without a previous value; a null text when no answer is bound to the
// cell (the hint stays as it was).
QString PipelineCellHint(const PipelineBinding &binding, int col, int row, const QString &text2046,
                         const QString &text2047);

// The cells that the answers of `column` of the table fill (LoadPipelineGrid
// with "Aktuell", the previous-year copy with "Vorjahr"): every bound answer
// whose value reads as a number other than 0, its text with "," made ".",
// in table order (a later answer of the same cell wins).
struct PipelineCellText
{
    int col = 0;
    int row = 0;
    QString text;
};
QVector<PipelineCellText> PipelineCellsFromAnswers(const KeyedTable &answers, const PipelineBinding &binding,
                                                   int column);

// The stored form of a cell: its absolute length with one decimal, the
// empty text for 0.0 (an empty cell clears its answer).
QString PipelineStoredValue(const QString &cellText);
// Writes every bound answer's "Aktuell" cell from the grid.
void StorePipelineCells(KeyedTable &answers, const PipelineBinding &binding, const PipelineCells &cells);
