// One full repaint of the pipeline grid and its sums grid (117 cells, 20
// sums cells): the page's own handlers against a faithful copy of the
// per-cell algorithm, which sums the whole grid and scans the F-number
// table (2,623 rows) for every painted cell. Both run in the same window on
// the same data. Prints figures; it asserts nothing.
//
//   build/bench/bench_pipeline_paint [repaints]
//
// Instruction counts of the handlers' work alone, one variant at a time
// (second argument "ours" or "per-cell"):
//   valgrind --tool=callgrind --toggle-collect='*prepareAllCells*' build/bench/bench_pipeline_paint 20 ours
// and of the whole repaint with drawing: --toggle-collect='*paintBothGrids*'.
#include "app/TForm_Main.h"
#include "support/FakePlatform.h"
#include "tables/NumberRules.h"
#include "windows/widgets/StringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// --- the per-cell algorithm, step by step as the page was first written ---

QString linearConfigValue(const KeyedTable &config, const QString &key)
{
    // Starts at row 1 and returns column 1 of the first row whose column 0 equals key, so with
    // duplicate keys the earliest row wins; an absent key returns an empty string.
    for (int r = 1; r < config.rowCount(); ++r)
        if (config.cell(0, r) == key)
            return config.cell(1, r);
    return {};
}

// Pipeline rows are told apart by their F-number prefix alone, and perCellPrepareSummen later
// splits them by the same prefix.
bool isPipelineRow(const QString &fnumber)
{
    return fnumber.startsWith(QLatin1String("F1")) || fnumber.startsWith(QLatin1String("F2"));
}

// Sums over all nine rows, written into the sums grid.
void perCellSums(TForm_Main &m)
{
    StringGrid *g = m.StringGrid_Netz;
    double a01 = 0, a15 = 0, v01 = 0, v15 = 0, p5 = 0;
    // The four blocks of three columns and column 12 are summed over rows 0 to 8; a text that does
    // not parse counts as the second argument of ParseDecimal, here 0.
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 3; ++col)
            a01 += ParseDecimal(g->cell(col, row), 0);
        for (int col = 3; col < 6; ++col)
            a15 += ParseDecimal(g->cell(col, row), 0);
        for (int col = 6; col < 9; ++col)
            v01 += ParseDecimal(g->cell(col, row), 0);
        for (int col = 9; col < 12; ++col)
            v15 += ParseDecimal(g->cell(col, row), 0);
        p5 += ParseDecimal(g->cell(12, row), 0);
    }
    StringGrid *s = m.StringGrid_Netz_Summen;
    // Column 4 holds each row's total; for example, a01 = 3 and a15 = 2 give 5 in cell (4, 1).
    // Cell (3, 1) is never written.
    s->setCell(1, 1, FormatOneDecimal(a01));
    s->setCell(2, 1, FormatOneDecimal(a15));
    s->setCell(4, 1, FormatOneDecimal(a01 + a15));
    s->setCell(1, 2, FormatOneDecimal(v01));
    s->setCell(2, 2, FormatOneDecimal(v15));
    s->setCell(3, 2, FormatOneDecimal(p5));
    s->setCell(4, 2, FormatOneDecimal(v01 + v15 + p5));
    s->setCell(1, 3, FormatOneDecimal(a01 + v01));
    s->setCell(2, 3, FormatOneDecimal(a15 + v15));
    s->setCell(3, 3, FormatOneDecimal(p5));
    s->setCell(4, 3, FormatOneDecimal(a01 + v01 + a15 + v15 + p5));
}

void perCellPrepareNetz(TForm_Main &m, int aCol, int aRow, CellStyle &style)
{
    // Every sum is recomputed on each call, so once per painted cell and before the page test;
    // this repeated work is part of what the benchmark times.
    perCellSums(m);
    // Outside page index 5 the cell keeps its style and is not even centred.
    if (m.PageControl1->activePageIndex() != 5)
        return;
    style.alignment = Qt::AlignCenter;
    StringGrid *g = m.StringGrid_Netz;
    // The fallback -1 marks a failed parse, and a non-empty cell that fails it is cleared while it
    // is being painted.
    if (!g->cell(aCol, aRow).isEmpty() && ParseDecimal(g->cell(aCol, aRow), -1) == -1)
        g->setCell(aCol, aRow, QString());
    const KeyedTable &f = m.tables().fnummern();
    // A linear scan for the pipeline row whose 1-based references point at this cell: Ref1 = 3 and
    // Ref2 = 2 match column 2, row 1. Every path after a match returns, so only the first matching
    // row counts.
    for (int r = 1; r < f.rowCount(); ++r) {
        if (!isPipelineRow(f.cell(0, r)))
            continue;
        if (ParseInteger(f.cell(ColRef1, r), 0) - 1 != aCol || ParseInteger(f.cell(ColRef2, r), 0) - 1 != aRow)
            continue;
        const double prev = ParseDecimal(f.cell(ColVorjahr, r), 0);
        const double cur = ParseDecimal(g->cell(aCol, aRow), 0);
        const int tol = ParseInteger(f.cell(ColTol, r), 0);
        if (prev == 0)
            return;
        if (cur == 0) {
            style.background = MissingValueColor;
            return;
        }
        if (tol == 0)
            return;
        // Example: prev 10 and cur 11.5 give dev = 15, which is above a tol of 10, so
        // DeviationColor; cur 10.8 gives 8, so MatchColor. A deviation exactly equal to tol still
        // matches, because the test is strict.
        const double dev = std::fabs(prev - cur) / prev * 100;
        style.background = dev > tol ? DeviationColor : MatchColor;
        return;
    }
}

void perCellPrepareSummen(TForm_Main &m, int aCol, int aRow, CellStyle &style)
{
    // Only the total column of rows 1 to 3 is styled; every other cell of the sums grid keeps its
    // style.
    if (aCol != 4 || aRow < 1 || aRow > 3)
        return;
    const double cur = ParseDecimal(m.StringGrid_Netz_Summen->cell(aCol, aRow), 0);
    // The tolerance is looked up with a linear scan on every call, just as the F-number table is
    // scanned.
    const int tol = ParseInteger(linearConfigValue(m.tables().konfiguration(), "Toleranz_t08"), 0);
    const KeyedTable &f = m.tables().fnummern();
    double prevsum = 0;
    // Row 1 sums the prior-year values of the F2 rows, row 2 those of the F1 rows, and row 3 all
    // of them; rows whose first reference is 0 are left out.
    for (int r = 1; r < f.rowCount(); ++r) {
        const QString fnumber = f.cell(0, r);
        if (!isPipelineRow(fnumber) || ParseInteger(f.cell(ColRef1, r), 0) == 0)
            continue;
        if ((aRow == 1 && fnumber.startsWith(QLatin1String("F2"))) ||
            (aRow == 2 && fnumber.startsWith(QLatin1String("F1"))) || aRow == 3)
            prevsum += ParseDecimal(f.cell(ColVorjahr, r), 0);
    }
    // Unlike the pipeline grid, a missing tolerance or a zero prior-year sum colours the total
    // ReadOnlyColor instead of leaving it plain.
    if (tol == 0 || prevsum == 0) {
        style.background = ReadOnlyColor;
        return;
    }
    const double dev = std::fabs(prevsum - cur) / prevsum * 100;
    style.background = dev > tol ? DeviationColor : MatchColor;
}

// --- the two measurements ----------------------------------------------

// What painting asks of the handlers: the style of every cell and title of
// both grids.
__attribute__((noinline)) void prepareAllCells(TForm_Main &m)
{
    // noinline keeps this a separate function, so callgrind's --toggle-collect can match it by
    // name; the same holds for paintBothGrids.
    for (StringGrid *g : {m.StringGrid_Netz, m.StringGrid_Netz_Summen})
        for (int row = 0; row < g->rowCount(); ++row)
            for (int col = 0; col < g->colCount(); ++col)
                (void)g->cellStyle(col, row);
}

__attribute__((noinline)) void paintBothGrids(TForm_Main &m, QImage &a, QImage &b)
{
    m.StringGrid_Netz->render(&a);
    m.StringGrid_Netz_Summen->render(&b);
}

struct Figures
{
    // Microseconds per repaint, averaged over the timed loop.
    double handlersUs; // per repaint
    double paintUs;
};

Figures measure(TForm_Main &m, int repaints)
{
    // The images are allocated once, outside the timed loops, so allocation is not counted in the
    // figures.
    QImage a(m.StringGrid_Netz->size(), QImage::Format_ARGB32_Premultiplied);
    QImage b(m.StringGrid_Netz_Summen->size(), QImage::Format_ARGB32_Premultiplied);
    prepareAllCells(m); // warm up
    paintBothGrids(m, a, b);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repaints; ++i)
        prepareAllCells(m);
    // For example, 4,000,000 ns over 200 repaints gives 20 us per repaint.
    const double handlers = timer.nsecsElapsed() / 1e3 / repaints;
    timer.restart();
    for (int i = 0; i < repaints; ++i)
        paintBothGrids(m, a, b);
    const double paint = timer.nsecsElapsed() / 1e3 / repaints;
    return {handlers, paint};
}

// The demo utility's kind of data: last year's value in 90 cells, this
// year's in 80, tolerance 10 %.
void fill(TForm_Main &m)
{
    // n counts the pipeline rows in table order. Each row gets tolerance 10, no prior-year value
    // when n % 9 == 4, and no current value when n % 3 == 1. For example, n = 1 gets only prior
    // 2.2; n = 2 gets 2.9 and 2.94, which is written as 2.9.
    KeyedTable &f = m.tables().fnummern();
    int n = 0;
    for (int r = 1; r < f.rowCount(); ++r) {
        if (!isPipelineRow(f.cell(0, r)))
            continue;
        f.setCell(ColTol, r, "10");
        if (n % 9 != 4)
            f.setCell(ColVorjahr, r, QString::number(1.5 + n * 0.7, 'f', 1));
        if (n % 3 != 1)
            f.setCell(ColAktuell, r, QString::number(1.5 + n * 0.72, 'f', 1));
        ++n;
    }
    // The key is appended as a new row; if it already existed, linearConfigValue would return the
    // earlier row's value.
    m.tables().konfiguration().appendRow({"Toleranz_t08", "10"});
    m.FillAllForms();
    // perCellPrepareNetz styles nothing unless page index 5 is active.
    m.PageControl1->setActivePageIndex(5);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is used unless one is already set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument, if given, sets the number of repaints (at least 1). A second argument of
    // "ours" or "per-cell" skips the other variant, whose figures then stay 0.
    const int repaints = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const char *only = argc > 2 ? argv[2] : "";

    FakePlatform platform;
    ProgramWindows windows = ProgramWindows::create(platform, {}, {});
    TForm_Main &m = *windows.main;
    m.show();
    // The menu and pages are shown without a login, so the grids are on screen when measure takes
    // their sizes.
    m.Panel_Login->hide();
    m.Panel_Menu->show();
    m.PageControl1->show();
    fill(m);

    Figures ours{0, 0};
    if (std::strcmp(only, "per-cell") != 0)
        ours = measure(m, repaints);
    // The page handlers' results are kept before the swap, so they can be compared with what the
    // per-cell copy writes and styles.
    const QStringList oursSums = {m.StringGrid_Netz_Summen->cell(4, 1), m.StringGrid_Netz_Summen->cell(4, 3)};
    const CellStyle oursStyle = m.StringGrid_Netz->cellStyle(0, 1);

    // The same window with the per-cell handlers in place of the page's.
    m.StringGrid_Netz->onPrepareCanvas.clear();
    m.StringGrid_Netz_Summen->onPrepareCanvas.clear();
    // After the clear, each grid runs only the copy; the lambdas hold the window by reference, and
    // the window outlives them here.
    m.StringGrid_Netz->onPrepareCanvas.attach([&m](int c, int r, CellStyle &s) { perCellPrepareNetz(m, c, r, s); });
    m.StringGrid_Netz_Summen->onPrepareCanvas.attach(
        [&m](int c, int r, CellStyle &s) { perCellPrepareSummen(m, c, r, s); });
    Figures perCell{0, 0};
    if (std::strcmp(only, "ours") != 0)
        perCell = measure(m, repaints);
    // Only the two totals and the background of cell (0, 1) are compared; alignment and the other
    // cells are not.
    const bool same =
        oursSums == QStringList{m.StringGrid_Netz_Summen->cell(4, 1), m.StringGrid_Netz_Summen->cell(4, 3)} &&
        oursStyle.background == m.StringGrid_Netz->cellStyle(0, 1).background;

    std::printf("pipeline grid repaint (13 x 9 cells + sums grid), %d repaints, same results: %s\n", repaints,
                same ? "yes" : "NO");
    std::printf("%-32s %14s %14s\n", "", "handlers [us]", "repaint [us]");
    std::printf("%-32s %14.1f %14.1f\n", "page handlers", ours.handlersUs, ours.paintUs);
    std::printf("%-32s %14.1f %14.1f\n", "per-cell copy (scan per cell)", perCell.handlersUs, perCell.paintUs);
    // The ratios are printed only when both page figures are positive, which also avoids dividing
    // by 0 when "per-cell" skipped them.
    if (ours.handlersUs > 0 && ours.paintUs > 0)
        std::printf("%-32s %13.0fx %13.1fx\n", "per-cell / page", perCell.handlersUs / ours.handlersUs,
                    perCell.paintUs / ours.paintUs);
    // The exit code reflects only whether the two variants agree; the timings never affect it.
    return same ? 0 : 1;
}
