// The entries of the list forms in the answer table: reading them into grid
// rows, writing grid rows back, the unchanged flag, the number format of the
// storages, and the sort rule of the list grids.
#include "forms/rules/ListRows.h"
#include "tables/SurveyTables.h"

#include <QTest>

namespace {

// The co-operated networks: ID, name, PLZ, place, code, type text, remarks.
ListLayout networks(const QString &prefix = QStringLiteral("F0101"))
{
    // Keys are the prefix, a two-digit entry and a two-digit part, so entry 1, part 06 under F0101
    // is F01010106. Each part sends one suffix to one of the seven row columns. Column 5, the type
    // text, gets no part and reads back empty, as the expected rows below show. Entries above 10
    // are skipped.
    return ListLayout{prefix, 10, 7, 4,
                      {{"05", 0}, {"01", 1}, {"02", 2}, {"03", 3}, {"06", 4}, {"04", 6}}};
}

// The storages: type text, type, gas text, gas, pressure, volume, remarks.
ListLayout storages()
{
    // Twenty entries. Parts 03 and 04 are one-decimal numbers, so pressure and volume come out as
    // 4.5 and 12000.0. Columns 0 and 2 get no part and stay empty when read.
    return ListLayout{"F3101", 20, 7, 1,
                      {{"01", 1}, {"02", 3}, {"03", 4, PartFormat::OneDecimal}, {"04", 5, PartFormat::OneDecimal},
                       {"05", 6}}};
}

} // namespace

// Checks the table-side list rules without any window: comparing and sorting cells, reading and
// writing entries, the unchanged test, and picking the source column.
class ListRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void compareRule_data();
    void compareRule();
    void sortIsNumericOrdinalAndStable();
    void readsEntriesByRowAndPart();
    void readIgnoresWhatTheLayoutDoesNotName();
    void writeClearsThePrefixAndNumbersTheRows();
    void unchangedFlag();
    void sourceColumnAndItemTexts();
};

// Each row gives two cells, the order, and the exact value CompareCellTexts must return, not just
// its sign.
void ListRowsTest::compareRule_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("result");
    QTest::newRow("numbers, not texts") << "9" << "10" << false << -1;
    QTest::newRow("100 after 10") << "100" << "10" << false << 1;
    QTest::newRow("decimals") << "4.5" << "4.50" << false << 0;
    QTest::newRow("descending inverts") << "9" << "10" << true << 1;
    // Ordinal text order puts every upper-case letter before any lower-case one.
    QTest::newRow("upper case before lower") << "Zug" << "aarau" << false << -1;
    QTest::newRow("equal texts") << "Bern" << "Bern" << false << 0;
    // Compared as text, '0' sorts after '-', so the result is 1 and not the numeric -1.
    QTest::newRow("first cell 0 compares as text") << "0" << "-5" << false << 1;
    QTest::newRow("first cell text, second number") << "abc" << "5" << false << 1;
    QTest::newRow("first cell number, second text (0)") << "5" << "abc" << false << 1;
    // "1,5" is not a number, so both are compared as text; ',' sorts before '.', giving -1.
    QTest::newRow("comma is no decimal separator") << "1,5" << "1.2" << false << -1;
    QTest::newRow("empty first cell") << "" << "7" << false << -1;
}

void ListRowsTest::compareRule()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, descending);
    // The descending flag becomes a Qt::SortOrder, and QTEST checks the return value against the
    // result column.
    QTEST(CompareCellTexts(a, b, descending ? Qt::DescendingOrder : Qt::AscendingOrder), "result");
}

void ListRowsTest::sortIsNumericOrdinalAndStable()
{
    auto column = [](const ListRows &rows, int c) {
        QStringList out;
        for (const QStringList &r : rows)
            out.append(r.at(c));
        return out;
    };
    // The third cell records each row's starting position, so it shows where rows with equal keys
    // end up.
    ListRows rows{{"100", "b", "1"}, {"9", "C", "2"}, {"10", "a", "3"}, {"9", "a", "4"}};
    SortRows(rows, 0, Qt::AscendingOrder);
    QCOMPARE(column(rows, 0), (QStringList{"9", "9", "10", "100"}));
    QCOMPARE(column(rows, 2), (QStringList{"2", "4", "3", "1"})); // equal keys keep their order
    SortRows(rows, 0, Qt::DescendingOrder);
    QCOMPARE(column(rows, 0), (QStringList{"100", "10", "9", "9"}));
    SortRows(rows, 1, Qt::AscendingOrder);
    // Ordinal order again: "C" comes before both "a" rows, which keep their order from the
    // previous sort.
    QCOMPARE(column(rows, 1), (QStringList{"C", "a", "a", "b"}));
}

void ListRowsTest::readsEntriesByRowAndPart()
{
    SurveyTables t;
    // Entry 1 and 3 with codes, entry 2 holds text but code 0: not shown.
    t.SetFValue("F01010101", "Gemeindewerke Boniswil", ColVorjahr);
    t.SetFValue("F01010102", "5706", ColVorjahr);
    t.SetFValue("F01010103", "Boniswil", ColVorjahr);
    t.SetFValue("F01010104", "seit 2012", ColVorjahr);
    t.SetFValue("F01010105", "1000808", ColVorjahr);
    t.SetFValue("F01010106", "1", ColVorjahr);
    t.SetFValue("F01010201", "Nur Text", ColVorjahr);
    t.SetFValue("F01010206", "0", ColVorjahr);
    t.SetFValue("F01010301", "Fahrwangen", ColVorjahr);
    t.SetFValue("F01010306", "2", ColVorjahr);
    t.SetFValue("F01030106", "3", ColVorjahr); // another list
    t.SetFValue("F01010306", "5", ColAktuell);  // another column
    const ListRows rows = ReadListRows(t.fnummern(), networks(), ColVorjahr);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"1000808", "Gemeindewerke Boniswil", "5706", "Boniswil", "1", "", "seit 2012"}));
    QCOMPARE(rows[1], (QStringList{"", "Fahrwangen", "", "", "2", "", ""}));

    // Storage numbers are read with "." whatever the table holds.
    t.SetFValue("F31010101", "2", ColAktuell);
    t.SetFValue("F31010103", "4,5", ColAktuell);
    t.SetFValue("F31010104", "12000,0", ColAktuell);
    const ListRows s = ReadListRows(t.fnummern(), storages(), ColAktuell);
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0], (QStringList{"", "2", "", "", "4.5", "12000.0", ""}));
}

void ListRowsTest::readIgnoresWhatTheLayoutDoesNotName()
{
    // A bare table with a key, an Aktuell and a Vorjahr column; the column index 1 passed below is
    // Aktuell.
    KeyedTable f({"F-Nummer", "Aktuell", "Vorjahr"});
    f.appendRow({"F01010106", "1"});
    f.appendRow({"F01010107", "unknown part"});
    f.appendRow({"F01011106", "7"});   // entry 11 of a list of 10
    f.appendRow({"F01010006", "7"});   // entry 0
    f.appendRow({"F01010x06", "7"});   // entry not a number
    f.appendRow({"F010101", "short"});
    f.appendRow({"F01010101", "Name"});
    const ListRows rows = ReadListRows(f, networks(), 1);
    // Only the two well-formed keys, within entries 1 to 10 and naming a known part, survive, and
    // both land in entry 1.
    QCOMPARE(rows, (ListRows{{"", "Name", "", "", "1", "", ""}}));
}

void ListRowsTest::writeClearsThePrefixAndNumbersTheRows()
{
    SurveyTables t;
    // Entry 5 is not in the new rows. Writing clears every key under the prefix first, so its
    // values vanish.
    t.SetFValue("F31010501", "3", ColAktuell); // a fifth storage from before
    t.SetFValue("F31010503", "9.9", ColAktuell);
    const ListRows rows{{"Andere", "4", "Wasserstoff", "3", "4,5", "-1200", "Halle; Nord"},
                        {"", "1", "", "1", "abc", "800", ""}};
    // Rows are numbered from 1 in order, so the second row writes the F310102xx keys.
    WriteListRows(t, storages(), rows);
    QCOMPARE(t.GetFValue("F31010101", ColAktuell), QString("4"));
    QCOMPARE(t.GetFValue("F31010102", ColAktuell), QString("3"));
    QCOMPARE(t.GetFValue("F31010103", ColAktuell), QString("4.5"));
    QCOMPARE(t.GetFValue("F31010104", ColAktuell), QString("1200.0")); // absolute value
    // The semicolon becomes a space, which leaves two spaces.
    QCOMPARE(t.GetFValue("F31010105", ColAktuell), QString("Halle  Nord"));
    QCOMPARE(t.GetFValue("F31010203", ColAktuell), QString("0.0")); // not a number
    QCOMPARE(t.GetFValue("F31010204", ColAktuell), QString("800.0"));
    QCOMPARE(t.GetFValue("F31010501", ColAktuell), QString());
    QCOMPARE(t.GetFValue("F31010503", ColAktuell), QString());
    // Written rows read back as they were shown.
    const ListRows back = ReadListRows(t.fnummern(), storages(), ColAktuell);
    QCOMPARE(back.size(), 2);
    // Columns 3 to 5 of the first row read back in their written form: code, pressure and absolute
    // volume.
    QCOMPARE(back[0].mid(3, 3), (QStringList{"3", "4.5", "1200.0"}));
}

void ListRowsTest::unchangedFlag()
{
    SurveyTables t;
    // Both keys hold the same value in last year's and this year's column.
    for (const char *f : {"F01010101", "F01030106"}) {
        t.SetFValue(f, "x", ColVorjahr);
        t.SetFValue(f, "x", ColAktuell);
    }
    QVERIFY(ListsUnchanged(t.fnummern(), {"F0101", "F0103"}));
    // A current value with no last-year value counts as a change, but only for the prefix it falls
    // under.
    t.SetFValue("F01030104", "neue Bemerkung", ColAktuell);
    QVERIFY(!ListsUnchanged(t.fnummern(), {"F0101", "F0103"}));
    QVERIFY(ListsUnchanged(t.fnummern(), {"F0101"}));
    // Emptying a current value that last year held also counts as a change.
    t.SetFValue("F01010101", "", ColAktuell); // an entry of last year left out
    QVERIFY(!ListsUnchanged(t.fnummern(), {"F0101"}));
}

void ListRowsTest::sourceColumnAndItemTexts()
{
    SurveyTables t;
    // With no flag set the list is read from last year. Any value but 1, such as "x", keeps it
    // that way.
    QCOMPARE(ListSourceColumn(t, "F99010102"), ColVorjahr);
    t.SetFValue("F99010102", "x", ColAktuell);
    QCOMPARE(ListSourceColumn(t, "F99010102"), ColVorjahr);
    t.SetFValue("F99010102", "1", ColAktuell);
    QCOMPARE(ListSourceColumn(t, "F99010102"), ColAktuell);
    const QStringList items{"Erdgas", "Flüssiggas"};
    // Codes count from 1, so code 2 picks the second item. Code 0, an out-of-range code or a
    // non-number gives a null string.
    QCOMPARE(ItemText("2", items), QString("Flüssiggas"));
    QVERIFY(ItemText("3", items).isNull());
    QVERIFY(ItemText("0", items).isNull());
    QVERIFY(ItemText("x", items).isNull());
}

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ListRowsTest)
#include "tst_list_rows.moc"
