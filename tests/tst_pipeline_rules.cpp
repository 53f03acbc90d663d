// The rules of the pipeline grid without a window: the binding of cells to
// answers, the sums, colours, hints and plausibility check against last
// year, what loading and saving read and write, and the data exchange
// (clipboard blocks, CSV files, the import report).
#include "forms/rules/ImportReport.h"
#include "forms/rules/PipelineExchange.h"
#include "forms/rules/PipelineGrid.h"
#include "forms/rules/PipelineSums.h"
#include "tables/Delimited.h"
#include "tables/SurveyTables.h"
#include "tables/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Tests the pipeline grid's rules on fresh SurveyTables without a window: how F-number rows bind
// to the 13×9 grid, the sums and their tints against last year, the cell and total hints, loading
// and storing answers, and reading and writing clipboard blocks and CSV text with an import
// report. The helpers below turn "col,row=text" strings into PipelineCells and back, so data rows
// stay plain string lists. Each test builds its own tables, so no state passes from one test to
// the next. Tint is registered as a metatype so that addColumn, QFETCH and QTEST can carry it.
Q_DECLARE_METATYPE(Tint)

namespace {

// Sets a column of the answer table for some F-numbers.
void setAnswers(SurveyTables &t, int column, const QList<QPair<QString, QString>> &values)
{
    // The F-number is the failure message; a failing QVERIFY2 returns only from this helper, so
    // the calling test records the failure and carries on.
    for (const auto &[fnumber, value] : values)
        QVERIFY2(t.SetFValue(fnumber, value, column), qPrintable(fnumber));
}

// The tolerance the login writes over every "t08".
void resolveTolerances(SurveyTables &t, const QString &value)
{
    KeyedTable &f = t.fnummern();
    // Starts at row 1, so row 0 is never rewritten; any tolerance other than "t08" is left as it
    // is.
    for (int r = 1; r < f.rowCount(); ++r)
        if (f.cell(ColTol, r) == QLatin1String("t08"))
            f.setCell(ColTol, r, value);
}

// "col,row=text" for every non-empty cell, row by row.
QStringList filled(const PipelineCells &cells)
{
    QStringList out;
    // Row by row, then column by column, so the expected lists in parseBlock_data run in that
    // order, e.g. "2,0=3" before "1,1=4.5".
    for (int row = 0; row < PipelineGrid::Rows; ++row)
        for (int col = 0; col < PipelineGrid::Columns; ++col)
            if (!cells.at(col, row).isEmpty())
                out.append(QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(cells.at(col, row)));
    return out;
}

// Inverse of filled: "0,0=12,5" gives column 0, row 0 and the text "12,5".
PipelineCells cellsOf(const QStringList &entries)
{
    PipelineCells cells;
    for (const QString &e : entries) {
        const QString place = e.section('=', 0, 0);
        // Only the part before the first '=' is split at ',', and section('=', 1) keeps everything
        // after it, so texts may hold commas or further '='.
        cells.set(place.section(',', 0, 0).toInt(), place.section(',', 1, 1).toInt(), e.section('=', 1));
    }
    return cells;
}

// The eleven figures of the sums grid, row by row ("-" included).
QStringList sumsTexts(const PipelineSums &s)
{
    QStringList out;
    // Three rows of four give twelve texts; in every expected list the third, row 1 column 3, is
    // "-".
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 4; ++col)
            out.append(s.text(col, row));
    return out;
}

QString noteText(const ImportNote &n)
{
    // {2103, {"10", "12", "9"}} becomes "2103:10|12|9", the form the expected notes are written
    // in.
    return QString::number(n.textId) + ':' + n.args.join('|');
}

QStringList notes(const ImportReport &r)
{
    QStringList out;
    for (const ImportNote &n : r.notes)
        out.append(noteText(n));
    return out;
}

} // namespace

// Each *_data slot fills the table that the slot of the same name reads with QFETCH and QTEST, and
// that slot runs once for each newRow.
class PipelineRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void bindingFollowsTheColumnTable_data();
    void bindingFollowsTheColumnTable();
    void bindingTakesTheFirstAnswerAndSkipsStrayReferences();
    void bindingCacheFollowsTheTable();
    void sums_data();
    void sums();
    void sumsOfStoredAnswers();
    void cellTint_data();
    void cellTint();
    void hints();
    void totalsAgainstLastYear_data();
    void totalsAgainstLastYear();
    void loadTakesNonZeroValuesInTableOrder();
    void storedValue_data();
    void storedValue();
    void saveWritesEveryBoundAnswer();
    void dialogColumn_data();
    void dialogColumn();
    void parseBlock_data();
    void parseBlock();
    void csvFile();
    void csvRoundTrip();
    void reportMessage();
    void textFiles();
};

void PipelineRulesTest::bindingFollowsTheColumnTable_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("col");
    // The index of each prefix is its grid column; the prefix also names the data row.
    const char *const prefixes[] = {"F210101", "F210201", "F210301", "F220101", "F220201", "F220301", "F110101",
                                    "F110201", "F110301", "F120101", "F120201", "F120301", "F140501"};
    for (int col = 0; col < 13; ++col)
        QTest::newRow(prefixes[col]) << QString(prefixes[col]) << col;
}

void PipelineRulesTest::bindingFollowsTheColumnTable()
{
    QFETCH(QString, prefix);
    QFETCH(int, col);
    SurveyTables t;
    const PipelineBinding b(t.fnummern());
    // 117 is 13 columns times 9 rows: in the unchanged table each cell has exactly one answer.
    QCOMPARE(b.answers().size(), 117);
    for (int row = 0; row < 9; ++row) {
        const int tableRow = b.cell(col, row).tableRow;
        QVERIFY(tableRow > 0);
        // The row number is padded to two digits, so column 0, row 0 expects "F21010101" and row 8
        // expects "F21010109".
        QCOMPARE(t.fnummern().cell(0, tableRow), prefix + QString("%1").arg(row + 1, 2, 10, QChar('0')));
    }
    // Row 9 and column 13 lie outside the 13×9 grid and bind to no table row.
    QCOMPARE(b.cell(col, 9).tableRow, -1);
    QCOMPARE(b.cell(13, 0).tableRow, -1);
}

void PipelineRulesTest::bindingTakesTheFirstAnswerAndSkipsStrayReferences()
{
    SurveyTables t;
    KeyedTable &f = t.fnummern();
    // F11010101 (distribution, higher up the table) is moved onto the cell of
    // F21010101; F11010102 points beyond the grid; F11010103 at no column.
    f.setCell(ColRef1, f.findRow("F11010101"), "1");
    f.setCell(ColRef1, f.findRow("F11010102"), "14");
    f.setCell(ColRef1, f.findRow("F11010103"), "x");
    setAnswers(t, ColVorjahr,
               {{"F11010101", "4"}, {"F21010101", "6"}, {"F11010102", "10"}, {"F11010103", "100"}, {"F22010101", "1"}});
    const PipelineBinding b(f);
    // Two fewer than the 117 of the unchanged table.
    QCOMPARE(b.answers().size(), 115);
    QCOMPARE(f.cell(0, b.cell(0, 0).tableRow), QString("F11010101"));
    // 4.0 is the last-year value of F11010101, so the cell went to the answer found first in the
    // table, not to F21010101.
    QCOMPARE(b.cell(0, 0).previous, 4.0);
    // Column 6 with row 1 is the cell of F11010102 ("F110101" + "02"); with its reference moved,
    // nothing is bound there.
    QCOMPARE(b.cell(6, 1).tableRow, -1); // F11010102's old cell
    // Last year's totals take every answer placed in some column, by its
    // line type: "14" counts, "x" (no column) does not.
    QCOMPARE(b.previousTotals().connection, 7.0);
    QCOMPARE(b.previousTotals().distribution, 14.0);
    QCOMPARE(b.previousTotals().all, 21.0);
    QCOMPARE(b.previousTotals().forSumsRow(1), 7.0);
    QCOMPARE(b.previousTotals().forSumsRow(2), 14.0);
    QCOMPARE(b.previousTotals().forSumsRow(3), 21.0);
}

void PipelineRulesTest::bindingCacheFollowsTheTable()
{
    SurveyTables t;
    // The tolerances must be set before the first binding is asked for, or the Match check below
    // would lack a tolerance.
    resolveTolerances(t, "10");
    PipelineBindingCache cache;
    const PipelineBinding *first = &cache.of(t.fnummern());
    QCOMPARE(PipelineCellTint(*first, 0, 0, 5), Tint::Input); // no previous value
    t.SetFValue("F21010101", "5", ColVorjahr);
    // Asked again after SetFValue, the cache gives a binding that sees the new last-year value of
    // 5, which lies within 10 % of current 5.
    QCOMPARE(PipelineCellTint(cache.of(t.fnummern()), 0, 0, 5), Tint::Match);
    t.fnummern().setCell(ColTol, t.fnummern().findRow("F21010101"), "");
    // With the tolerance cleared, current 9 against last year 5 yields Input rather than
    // Deviation, so the cache also reflects the tolerance change.
    QCOMPARE(PipelineCellTint(cache.of(t.fnummern()), 0, 0, 9), Tint::Input);
    SurveyTables other;
    QCOMPARE(cache.of(other.fnummern()).cell(0, 0).previous, 0.0); // another table, another binding
}

void PipelineRulesTest::sums_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sums"); // rows 1-3, columns 1-4
    QTest::newRow("empty grid") << QStringList{}
                                << QStringList{"0.0", "0.0", "-", "0.0", "0.0", "0.0", "0.0", "0.0",
                                               "0.0", "0.0", "0.0", "0.0"};
    // Columns 0-2 go to row 1 column 1, 3-5 to row 1 column 2, 6-8 to row 2 column 1, 9-11 to row
    // 2 column 2 and 12 to row 2 column 3; column 4 is the row's total and row 3 the column
    // totals: 1+4=5, 2+8=10, 16, and 3+28=31.
    QTest::newRow("one cell per group")
        << QStringList{"0,0=1", "4,8=2", "8,3=4", "9,0=8", "12,8=16"}
        << QStringList{"1.0", "2.0", "-", "3.0", "4.0", "8.0", "16.0", "28.0", "5.0", "10.0", "16.0", "31.0"};
    // Above 5 bar counts as distribution/transport.
    QTest::newRow("above 5 bar") << QStringList{"12,0=2.5"}
                                 << QStringList{"0.0", "0.0", "-", "0.0", "0.0", "0.0", "2.5", "2.5", "0.0",
                                                "0.0", "2.5", "2.5"};
    // "12,5" counts as 12.5 and "-2" subtracts, giving 10.5; "abc" and "1.2.3" add nothing.
    QTest::newRow("comma, text, negative")
        << QStringList{"0,0=12,5", "1,0=abc", "2,0=-2", "3,0=1.2.3"}
        << QStringList{"10.5", "0.0", "-", "10.5", "0.0", "0.0", "0.0", "0.0", "10.5", "0.0", "0.0", "10.5"};
    // Each 0.04 alone would show 0.0, but their sum 0.08 shows as 0.1, so rounding applies to the
    // sum, not to each cell.
    QTest::newRow("one decimal shown") << QStringList{"6,0=0.04", "6,1=0.04"}
                                       << QStringList{"0.0", "0.0", "-", "0.0", "0.1", "0.0", "0.0", "0.1",
                                                      "0.1", "0.0", "0.0", "0.1"};
}

void PipelineRulesTest::sums()
{
    QFETCH(QStringList, cells);
    const PipelineSums s = SumPipelineCells(cellsOf(cells));
    QTEST(sumsTexts(s), "sums");
    // Row 0 and column 0 lie outside the figures and give an empty text.
    QCOMPARE(s.text(0, 1), QString());
    QCOMPARE(s.text(4, 0), QString());
    // shown() is the displayed figure read back as a number, i.e. the sum after rounding to one
    // decimal.
    QCOMPARE(s.shown(4, 3), s.text(4, 3).toDouble());
}

void PipelineRulesTest::sumsOfStoredAnswers()
{
    SurveyTables t;
    // "1,5" lands in column 0 (row 1), "2" in column 7 (row 2 column 1), F14050109 in column 12
    // (row 2 column 3); "x" adds nothing.
    setAnswers(t, ColAktuell, {{"F21010101", "1,5"}, {"F11020103", "2"}, {"F14050109", "3"}, {"F22030101", "x"}});
    setAnswers(t, ColVorjahr, {{"F21010101", "100"}});
    const PipelineSums s = SumPipelineAnswers(t.fnummern(), ColAktuell);
    QCOMPARE(sumsTexts(s), (QStringList{"1.5", "0.0", "-", "1.5", "2.0", "0.0", "3.0", "5.0", "3.5", "0.0", "3.0",
                                        "6.5"}));
    // Only the column asked for is summed: last year's 100 leaves the current sums untouched.
    QCOMPARE(SumPipelineAnswers(t.fnummern(), ColVorjahr).text(4, 3), QString("100.0"));
}

void PipelineRulesTest::cellTint_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<double>("current");
    QTest::addColumn<Tint>("tint");
    // With last year's value present and nothing entered, the cell is Missing, with or without a
    // tolerance.
    QTest::newRow("last year, empty now") << "5.0" << "10" << 0.0 << Tint::Missing;
    QTest::newRow("last year with comma, empty now") << "5,0" << "10" << 0.0 << Tint::Missing;
    QTest::newRow("no tolerance, empty now") << "5.0" << "" << 0.0 << Tint::Missing;
    QTest::newRow("nothing last year") << "" << "10" << 5.0 << Tint::Input;
    QTest::newRow("last year not a number") << "abc" << "10" << 5.0 << Tint::Input;
    // With last year 10 and tolerance 10, 9 and 11 match but 11.5 deviates: the band is 10 %
    // either side of last year.
    QTest::newRow("equal to the tolerance") << "10" << "10" << 11.0 << Tint::Match;
    QTest::newRow("below by the tolerance") << "10" << "10" << 9.0 << Tint::Match;
    QTest::newRow("beyond") << "10" << "10" << 11.5 << Tint::Deviation;
    QTest::newRow("negative now") << "5" << "10" << -5.0 << Tint::Deviation;
    // Without a usable integer tolerance the comparison is skipped and the cell stays an ordinary
    // input.
    QTest::newRow("no tolerance") << "10" << "" << 50.0 << Tint::Input;
    QTest::newRow("tolerance not an integer") << "10" << "10.5" << 50.0 << Tint::Input;
}

void PipelineRulesTest::cellTint()
{
    QFETCH(QString, previous);
    QFETCH(QString, tolerance);
    QFETCH(double, current);
    SurveyTables t;
    // F12030105 is column 11 ("F120301") and row 4 ("05"), the cell checked below.
    t.SetFValue("F12030105", previous, ColVorjahr);
    t.fnummern().setCell(ColTol, t.fnummern().findRow("F12030105"), tolerance);
    const PipelineBinding b(t.fnummern());
    QTEST(PipelineCellTint(b, 11, 4, current), "tint");
    // Column 13 has no bound answer, so the tint must be left as it was.
    QCOMPARE(PipelineCellTint(b, 13, 4, current), Tint::Unchanged); // no answer bound
}

void PipelineRulesTest::hints()
{
    SurveyTables t;
    // "0.0" for F11010102 is treated as no value: its cell shows the no-previous text below.
    setAnswers(t, ColVorjahr, {{"F21010101", "5,0"}, {"F11010101", "100"}, {"F11010102", "0.0"}});
    KeyedTable &f = t.fnummern();
    // Clearing the reference of F22030109 leaves its cell (5, 8) unbound.
    f.setCell(ColRef1, f.findRow("F22030109"), "");
    const PipelineBinding b(f);
    // The cell hint repeats the stored text, comma included, while the total hints below print a
    // number with one decimal and a point.
    QCOMPARE(PipelineCellHint(b, 0, 0, "kein Vorjahr", "Vorjahr:"), QString("Vorjahr: 5,0 km")); // as stored
    QCOMPARE(PipelineCellHint(b, 6, 1, "kein Vorjahr", "Vorjahr:"), QString("kein Vorjahr"));
    QCOMPARE(PipelineCellHint(b, 1, 0, "kein Vorjahr", "Vorjahr:"), QString("kein Vorjahr"));
    QVERIFY(PipelineCellHint(b, 5, 8, "kein Vorjahr", "Vorjahr:").isNull()); // unbound: hint as it was
    // An empty no-previous text is passed through as empty but non-null, unlike the null of an
    // unbound cell.
    const QString missing = PipelineCellHint(b, 1, 0, QString(), "Vorjahr:"); // text 2046 not in the table
    QVERIFY(!missing.isNull() && missing.isEmpty());
    QCOMPARE(PipelineTotalHint(b.previousTotals(), 1, "kein Vorjahr", "Vorjahr:"), QString("Vorjahr: 5.0 km"));
    // 105.0 = 5 (F21010101's "5,0") + 100 (F11010101); the zero of F11010102 adds nothing.
    QCOMPARE(PipelineTotalHint(b.previousTotals(), 3, "kein Vorjahr", "Vorjahr:"), QString("Vorjahr: 105.0 km"));
    PipelinePreviousTotals none;
    // A default PipelinePreviousTotals has nothing for any row.
    QCOMPARE(PipelineTotalHint(none, 2, "kein Vorjahr", "Vorjahr:"), QString("kein Vorjahr"));
}

void PipelineRulesTest::totalsAgainstLastYear_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QList<Tint>>("tints"); // "Total" of rows 1-3
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("row");
    // Last year: 100 km of connection lines, 100 km of distribution lines.
    QTest::newRow("5 % and 20 % at 10") << QStringList{"0,0=105", "6,0=120"} << 10
                                         << QList<Tint>{Tint::Match, Tint::Deviation, Tint::Deviation}
                                         << int(PipelinePlausibility::Deviates) << 2;
    // Rows 1 and 3 deviate; the outcome names row 1, the first in order.
    QTest::newRow("connection first") << QStringList{"0,0=150", "6,0=100"} << 10
                                      << QList<Tint>{Tint::Deviation, Tint::Match, Tint::Deviation}
                                      << int(PipelinePlausibility::Deviates) << 1;
    // Column 12 counts as distribution: 110 and 90 are each exactly 10 % off, and 200 matches, so
    // the limit itself passes.
    QTest::newRow("equal to the tolerance") << QStringList{"0,0=110", "12,0=90"} << 10
                                            << QList<Tint>{Tint::Match, Tint::Match, Tint::Match}
                                            << int(PipelinePlausibility::Plausible) << 0;
    // A tolerance of 0 disables the check: all totals are Neutral and the grid is plausible even
    // at 500.
    QTest::newRow("no tolerance") << QStringList{"0,0=500"} << 0
                                  << QList<Tint>{Tint::Neutral, Tint::Neutral, Tint::Neutral}
                                  << int(PipelinePlausibility::Plausible) << 0;
    QTest::newRow("empty grid") << QStringList{} << 10
                                << QList<Tint>{Tint::Deviation, Tint::Deviation, Tint::Deviation}
                                << int(PipelinePlausibility::TotalZero) << 0;
    // 0.04 shows as 0.0, so the check sees a zero total just as for an empty grid.
    QTest::newRow("total shown as 0.0") << QStringList{"0,0=0.04"} << 10
                                        << QList<Tint>{Tint::Deviation, Tint::Deviation, Tint::Deviation}
                                        << int(PipelinePlausibility::TotalZero) << 0;
}

void PipelineRulesTest::totalsAgainstLastYear()
{
    QFETCH(QStringList, cells);
    QFETCH(int, tolerance);
    QFETCH(QList<Tint>, tints);
    PipelinePreviousTotals previous;
    previous.connection = 100;
    previous.distribution = 100;
    previous.all = 200;
    const PipelineSums s = SumPipelineCells(cellsOf(cells));
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(PipelineTotalTint(s, previous, row, tolerance), tints[row - 1]);
    const PipelinePlausibility p = CheckPipelinePlausibility(s, previous, tolerance);
    QTEST(int(p.outcome), "outcome");
    QTEST(p.row, "row");
    // Without last year's totals nothing deviates.
    QCOMPARE(PipelineTotalTint(s, PipelinePreviousTotals(), 3, tolerance), Tint::Neutral);
}

void PipelineRulesTest::loadTakesNonZeroValuesInTableOrder()
{
    SurveyTables t;
    setAnswers(t, ColAktuell,
               {{"F11010101", "3,5"}, {"F11010102", "0"}, {"F11010103", "0.0"}, {"F11010104", "abc"},
                {"F21010101", "7"}, {"F22010101", "2.25"}});
    setAnswers(t, ColVorjahr, {{"F11010105", "9"}});
    KeyedTable &f = t.fnummern();
    // F22010101 now shares cell (0, 0) with F21010101, which lies above it in the table.
    f.setCell(ColRef1, f.findRow("F22010101"), "1"); // onto the cell of F21010101, further down
    const PipelineBinding b(f);
    QStringList got;
    for (const PipelineCellText &c : PipelineCellsFromAnswers(f, b, ColAktuell))
        got.append(QStringLiteral("%1,%2=%3").arg(c.col).arg(c.row).arg(c.text));
    // "3,5" is given with a point, zeros, "0.0" and "abc" are dropped, and values come in table
    // order, so F22010101's 2.25 follows 7 and overwrites it when applied to the grid.
    QCOMPARE(got, (QStringList{"6,0=3.5", "0,0=7", "0,0=2.25"})); // the last one wins in the grid
    // Only the last-year column's single value F11010105 is read for ColVorjahr.
    QCOMPARE(PipelineCellsFromAnswers(f, b, ColVorjahr).size(), 1);
}

void PipelineRulesTest::storedValue_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");
    QTest::newRow("comma") << "12,5" << "12.5";
    QTest::newRow("one decimal") << "0.3" << "0.3";
    // Stored values are rounded to one decimal and always carry one, so "7" becomes "7.0".
    QTest::newRow("rounded") << "1.26" << "1.3";
    QTest::newRow("zero is cleared") << "0" << "";
    QTest::newRow("rounds to zero") << "0.04" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a number") << "abc" << "";
    // The sign is dropped on storing, though the sums count "-2" as negative.
    QTest::newRow("negative is stored positive") << "-2" << "2.0";
    QTest::newRow("blanks around") << " 7 " << "7.0";
    QTest::newRow("large") << "12345.67" << "12345.7";
}

void PipelineRulesTest::storedValue()
{
    QFETCH(QString, cell);
    QTEST(PipelineStoredValue(cell), "stored");
}

void PipelineRulesTest::saveWritesEveryBoundAnswer()
{
    SurveyTables t;
    KeyedTable &f = t.fnummern();
    setAnswers(t, ColAktuell, {{"F21010101", "9.9"}, {"F14050109", "4.0"}, {"F99010105", "2"}});
    f.setCell(ColRef1, f.findRow("F22010101"), "1"); // a second answer on cell (0, 0)
    const PipelineBinding b(f);
    // Cell (0, 0) has two answers referring to it; "1,0=0" stores as empty, and every other bound
    // cell is empty too.
    StorePipelineCells(f, b, cellsOf({"0,0=12,5", "11,4=-2", "1,0=0"}));
    QCOMPARE(t.GetFValue("F21010101", ColAktuell), QString("12.5"));
    // Both answers referring to cell (0, 0) get its value, not only the one the binding shows.
    QCOMPARE(t.GetFValue("F22010101", ColAktuell), QString("12.5"));
    QCOMPARE(t.GetFValue("F12030105", ColAktuell), QString("2.0"));
    QCOMPARE(t.GetFValue("F21020101", ColAktuell), QString());
    // F14050109 is cell (12, 8), which is not in the grid passed, so its "4.0" is cleared.
    QCOMPARE(t.GetFValue("F14050109", ColAktuell), QString()); // an empty cell clears its answer
    QCOMPARE(t.GetFValue("F99010105", ColAktuell), QString("2")); // not a pipeline answer
}

void PipelineRulesTest::dialogColumn_data()
{
    using namespace PipelineGrid;
    QTest::addColumn<int>("pressure");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<int>("col");
    // Reading the rows: connection uses columns 0-5 and distribution 6-11, pressure up to 1 bar
    // takes the first three of each group and 1-5 bar the next three, diameter picks within them;
    // e.g. distribution, 1-5 bar, ≥200 gives 6 + 3 + 2 = 11.
    QTest::newRow("connection 0-1 <80") << int(Pressure::UpTo1) << int(LineType::Connection) << int(Diameter::Below80) << 0;
    QTest::newRow("connection >1-5 80-199") << int(Pressure::From1To5) << int(LineType::Connection)
                                            << int(Diameter::From80To199) << 4;
    QTest::newRow("distribution 0-1 >=200") << int(Pressure::UpTo1) << int(LineType::Distribution)
                                            << int(Diameter::From200) << 8;
    QTest::newRow("distribution >1-5 >=200") << int(Pressure::From1To5) << int(LineType::Distribution)
                                             << int(Diameter::From200) << 11;
    // Above 5 bar there is a single column, 12.
    QTest::newRow(">5 ignores type and diameter") << int(Pressure::Above5) << int(LineType::Connection)
                                                  << int(Diameter::From80To199) << 12;
}

void PipelineRulesTest::dialogColumn()
{
    using namespace PipelineGrid;
    QFETCH(int, pressure);
    QFETCH(int, type);
    QFETCH(int, diameter);
    QTEST(ColumnOf(Pressure(pressure), LineType(type), Diameter(diameter)), "col");
}

void PipelineRulesTest::parseBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QStringList>("notes");

    // "1,5" becomes 1.5 even though a comma is not the separator here; in the long-text row the
    // comma is changed to a point too.
    QTest::newRow("comma becomes point before the split")
        << "1,5;2" << ";" << QStringList{"0,0=1.5", "1,0=2"} << 2 << QStringList{};
    // Empty fields leave their cells empty and are not counted in taken.
    QTest::newRow("spreadsheet block of 3 rows")
        << "1\t\t3\r\n\t4.5\r\n7\r\n" << "\t" << QStringList{"0,0=1", "2,0=3", "1,1=4.5", "0,2=7"} << 4
        << QStringList{};
    QTest::newRow("line ends CR, LF and CR LF")
        << "1\r2\n3\r\n4" << ";" << QStringList{"0,0=1", "0,1=2", "0,2=3", "0,3=4"} << 4 << QStringList{};
    // Only nine lines fit; note 2103 gives the first and last skipped line and the limit: 10, 12,
    // 9.
    QTest::newRow("12 lines: 10 to 12 skipped")
        << "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n" << ";"
        << QStringList{"0,0=1", "0,1=2", "0,2=3", "0,3=4", "0,4=5", "0,5=6", "0,6=7", "0,7=8", "0,8=9"} << 9
        << QStringList{"2103:10|12|9"};
    QTest::newRow("one line too many") << "\n\n\n\n\n\n\n\n\n5;6\n\n  \n" << ";" << QStringList{} << 0
                                       << QStringList{"2102:10|9"};
    QTest::newRow("fields beyond column 13")
        << "1;2;3;4;5;6;7;8;9;10;11;12;13;14;;15" << ";"
        << QStringList{"0,0=1", "1,0=2", "2,0=3", "3,0=4", "4,0=5", "5,0=6", "6,0=7", "7,0=8", "8,0=9", "9,0=10",
                       "10,0=11", "11,0=12", "12,0=13"}
        << 13 << QStringList{"2104:1|2|13"};
    QTest::newRow("empty fields beyond column 13 are no loss")
        << ";;;;;;;;;;;;2;;;" << ";" << QStringList{"12,0=2"} << 1 << QStringList{};
    // With a tab as separator the whole line is one field, and the note quotes all of it.
    QTest::newRow("not numbers") << "abc;1 5;-1;-2;1.2.3;\" \"" << "\t"
                                 << QStringList{} << 0 << QStringList{"2105:1|1|abc;1 5;-1;-2;1.2.3;\" \""};
    // Note 2105 gives line, field number and text; a quoted blank is neither taken nor reported.
    QTest::newRow("not numbers, one per field")
        << "abc;1 5;-1;-2;1.2.3;\" \";.5" << ";" << QStringList{"3,0=-2", "6,0=.5"} << 2
        << QStringList{"2105:1|1|abc", "2105:1|2|1 5", "2105:1|3|-1", "2105:1|5|1.2.3"};
    // A doubled quote inside quotes is one quote, so the second field reads 2" and is rejected.
    QTest::newRow("quoted fields") << "\"1,5\";\"2\"\"\";\"3\"" << ";" << QStringList{"0,0=1.5", "2,0=3"} << 2
                                   << QStringList{"2105:1|2|2\""};
    // The text is kept untrimmed in the cell although it is accepted as a number.
    QTest::newRow("spaces stay in the fields") << " 4 ;x y" << ";" << QStringList{"0,0= 4 "} << 1
                                               << QStringList{"2105:1|2|x y"};
    // The note keeps the first 23 characters and adds an ellipsis.
    QTest::newRow("long text is cut in the note")
        << "Dies ist keine Zahl, sondern ein langer Satz" << "\t" << QStringList{} << 0
        << QStringList{"2105:1|1|Dies ist keine Zahl. so\u2026"};
    QTest::newRow("empty text") << "" << ";" << QStringList{} << 0 << QStringList{};
}

void PipelineRulesTest::parseBlock()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    // The separator column holds a one-character string; only its first character is passed.
    const PipelineImport import = ParsePipelineBlock(text, separator.at(0));
    QTEST(filled(import.cells), "cells");
    QTEST(import.report.taken, "taken");
    QTEST(notes(import.report), "notes");
}

void PipelineRulesTest::csvFile()
{
    // Values only in row 0: nine lines, eight of them 12 separators only.
    const QString csv = WritePipelineCsv(cellsOf({"0,0=1.5", "7,0=12.4"}));
    // Split at CR LF: nine grid rows plus the empty piece after the final line end.
    const QStringList lines = csv.split("\r\n");
    QCOMPARE(lines.size(), 10); // the last line ends with CR LF too
    QCOMPARE(lines[0], QString("1.5;;;;;;;12.4;;;;;"));
    for (int i = 1; i < 9; ++i)
        QCOMPARE(lines[i], QString(12, ';'));
    QCOMPARE(lines[9], QString());
    // Texts that need it are quoted.
    const QString quoted = WritePipelineCsv(cellsOf({"0,0= 7", "1,0=a;b", "2,0=x\"y"}));
    // A leading blank, a separator and a quote each force quoting; the inner quote is doubled.
    QCOMPARE(quoted.section("\r\n", 0, 0), QString("\" 7\";\"a;b\";\"x\"\"y\";;;;;;;;;;"));
}

void PipelineRulesTest::csvRoundTrip()
{
    PipelineCells grid;
    int values = 0;
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 13; ++col)
            if ((row * 13 + col) % 3 != 1) { // every third cell stays empty
                grid.set(col, row, QString::number((row + 1) * 10.25 + col * 0.1, 'f', (col % 3)));
                ++values;
            }
    // Index 5*13+5 = 70 gives 70 % 3 = 1, an empty cell, so this adds one value; (0, 8) is index
    // 104, already filled, and is only overwritten.
    grid.set(5, 5, " 8.5"); // a number with a blank, quoted in the file
    grid.set(0, 8, "1000");
    const PipelineImport back = ParsePipelineBlock(WritePipelineCsv(grid), ';');
    // The texts come back verbatim, including the leading blank and the varying decimals.
    QVERIFY(back.cells == grid);
    QCOMPARE(back.report.taken, values + 1);
    QVERIFY(back.report.notes.isEmpty());
    // Every line of the file has the 13 columns of the grid, quoted or not.
    for (const QString &line : SplitLines(WritePipelineCsv(grid)))
        QCOMPARE(SplitDelimited(line, ';').size(), 13);
}

void PipelineRulesTest::reportMessage()
{
    const auto german = [](int id) -> QString {
        switch (id) {
        // Ids the tests do not use map to an empty text.
        case 2100: return "%1 Werte übernommen.";
        case 2101: return "Nicht übernommen:";
        case 2105: return "Zeile %1, Spalte %2: «%3» ist keine Zahl.";
        case 2106: return "… und %1 weitere.";
        default: return QString();
        }
    };
    ImportReport r;
    r.taken = 7;
    // With no notes the message is just the count line.
    QCOMPARE(r.message(german), QString("7 Werte übernommen."));
    for (int i = 1; i <= 4; ++i)
        r.notes.append({2105, {QString::number(i), "2", "%1x"}}); // an argument holding "%1" stays as it is
    // With a limit of 3, three of the four notes are listed and the rest are counted in one line;
    // lines are joined with CR LF.
    QCOMPARE(r.message(german, 3), QString("7 Werte übernommen.\r\nNicht übernommen:\r\n"
                                           "Zeile 1, Spalte 2: «%1x» ist keine Zahl.\r\n"
                                           "Zeile 2, Spalte 2: «%1x» ist keine Zahl.\r\n"
                                           "Zeile 3, Spalte 2: «%1x» ist keine Zahl.\r\n"
                                           "… und 1 weitere."));
    // %1 and %2 are filled; %3 and %9 have no argument and stay, as does the lone %.
    QCOMPARE(FillPlaceholders("%1 von %2, %3 % und %9", {"a", "b"}), QString("a von b, %3 % und %9"));
}

void PipelineRulesTest::textFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A failing QVERIFY returns only from this lambda; the file is closed when f goes out of
    // scope.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The literal is split because "1" is a hex digit and would otherwise extend the \xBF escape.
    write("bom.csv", "\xEF\xBB\xBF" "1.5;2\r\n");
    write("latin1.csv", "Gr\xFC" "n;1\r\n");
    QCOMPARE(ReadTextFile(dir.filePath("bom.csv")), std::optional<QString>("1.5;2\r\n"));
    // The ü byte is not valid UTF-8 and is read as Latin-1.
    QCOMPARE(ReadTextFile(dir.filePath("latin1.csv")), std::optional<QString>(QString::fromUtf8("Grün;1\r\n")));
    QCOMPARE(ReadTextFile(dir.filePath("missing.csv")), std::nullopt);
    // bom.csv holds 10 bytes (3 for the mark, 7 of text), more than the limit of 4.
    QCOMPARE(ReadTextFile(dir.filePath("bom.csv"), 4), std::nullopt); // larger than allowed
    QCOMPARE(ReadTextFile(dir.path()), std::nullopt);                // a folder
    // A spreadsheet's file with a byte-order mark reads its first value.
    QCOMPARE(filled(ParsePipelineBlock(*ReadTextFile(dir.filePath("bom.csv")), ';').cells),
             (QStringList{"0,0=1.5", "1,0=2"}));

    // An empty result means the write succeeded.
    QCOMPARE(WriteTextFile(dir.filePath("out.csv"), "a;b\r\n"), QString());
    QCOMPARE(ReadTextFile(dir.filePath("out.csv")), std::optional<QString>("a;b\r\n"));
    const QString failed = WriteTextFile(dir.filePath("no/such/folder/out.csv"), "x");
    // On failure the text starts with the path and ": ".
    QVERIFY(failed.startsWith(dir.filePath("no/such/folder/out.csv") + ": "));
    // out.csv still holds its earlier content after the failed write.
    QCOMPARE(ReadTextFile(dir.filePath("out.csv")), std::optional<QString>("a;b\r\n"));
}

// Runs with a QCoreApplication, no GUI; the .moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(PipelineRulesTest)
#include "tst_pipeline_rules.moc"
