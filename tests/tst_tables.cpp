// Keyed tables: design contents, the six accessors, value cleaning, text
// preparation and the delimited-text splitter.
#include "tables/Delimited.h"
#include "tables/FNumberCatalogue.h"
#include "tables/SurveyTables.h"
#include "tables/TextDecoding.h"

#include <QSet>
#include <QTest>

// Each slot constructs a fresh SurveyTables, so it sees only the built-in design contents and its
// own edits.
class TablesTest : public QObject
{
    Q_OBJECT
private slots:
    void answerTableDesignContents();
    void answerTableDesignValues_data();
    void answerTableDesignValues();
    void masterDataTableAndFixedRows();
    void textAndConfigTablesStartEmpty();
    void setterCleaning_data();
    void setterCleaning();
    void unknownAndHeaderKeys();
    void firstMatchFromTheTopAfterEdits();
    void getTextLineBreaksAndPlaceholders_data();
    void getTextLineBreaksAndPlaceholders();
    void splitDelimited_data();
    void splitDelimited();
    void splitLines();
    void quoteFieldRules();
    void textDecoding_data();
    void textDecoding();
};

// Row 0 is the header, so 2624 rows hold 2623 F-number keys in seven columns.
void TablesTest::answerTableDesignContents()
{
    SurveyTables t;
    const KeyedTable &f = t.fnummern();
    QCOMPARE(f.rowCount(), 2624);
    QCOMPARE(f.columnCount(), 7);
    QCOMPARE(f.row(0), QStringList({"F-Nummer", "Aktuell", "Vorjahr", "Tol.", "Ref1", "Ref2", "Server"}));
    QSet<QString> keys;
    // Keys are nine characters starting with F and strictly ascending, which rules out duplicates;
    // the set size of 2623 confirms it. Current, previous-year and server columns start empty.
    for (int r = 1; r < f.rowCount(); ++r) {
        const QString key = f.cell(0, r);
        QCOMPARE(key.size(), 9);
        QVERIFY(key.startsWith('F'));
        if (r > 1)
            QVERIFY2(f.cell(0, r - 1) < key, qPrintable(key)); // ascending, each key once
        keys.insert(key);
        for (int c : {ColAktuell, ColVorjahr, ColServer})
            QVERIFY(f.cell(c, r).isEmpty());
    }
    QCOMPARE(keys.size(), 2623);
    // Group sizes of the catalogue.
    auto count = [&](const QString &prefix) {
        return std::count_if(keys.begin(), keys.end(), [&](const QString &k) { return k.startsWith(prefix); });
    };
    QCOMPARE(count("F0101"), 60);
    QCOMPARE(count("F0102"), 12);
    QCOMPARE(count("F0103"), 60);
    QCOMPARE(count("F1") + count("F2"), 117);
    QCOMPARE(count("F3101"), 100);
    QCOMPARE(count("F6") + count("F7"), 1944);
    QCOMPARE(count("F8301"), 297);
    QCOMPARE(count("F990101"), 11);
    QCOMPARE(count("F990102"), 12);
    QCOMPARE(count("F990103"), 10);
    QVERIFY(keys.contains("F99010199"));
    QVERIFY(keys.contains("F72030936"));
    // The numbering has gaps: a key between existing ones need not exist.
    QVERIFY(!keys.contains("F72030917"));
}

// Design values of the tolerance and reference columns per key; an empty string means the design
// leaves the cell empty.
void TablesTest::answerTableDesignValues_data()
{
    QTest::addColumn<QString>("fnumber");
    QTest::addColumn<QString>("tol");
    QTest::addColumn<QString>("ref1");
    QTest::addColumn<QString>("ref2");
    QTest::newRow("delivery total") << "F01020401" << "t01" << "" << "";
    QTest::newRow("delivery end users") << "F01020503" << "t02" << "" << "";
    QTest::newRow("delivery transit") << "F01020508" << "t14" << "" << "";
    QTest::newRow("pipeline F2101 row 1") << "F21010101" << "t08" << "1" << "1";
    QTest::newRow("pipeline F1203 row 5") << "F12030105" << "t08" << "12" << "5";
    QTest::newRow("pipeline F1405 row 9") << "F14050109" << "t08" << "13" << "9";
    QTest::newRow("pipeline F2203 row 9") << "F22030109" << "t08" << "6" << "9";
    QTest::newRow("canton flag") << "F83012601" << "" << "" << "";
    QTest::newRow("canton length") << "F83012602" << "t09" << "2" << "";
    QTest::newRow("canton length 2") << "F83010103" << "t09" << "3" << "";
    QTest::newRow("canton permit flag") << "F83010104" << "" << "" << "";
    QTest::newRow("canton permits") << "F83011311" << "" << "11" << "";
    QTest::newRow("canton operating flag") << "F83012709" << "" << "" << "";
    QTest::newRow("networks") << "F01010305" << "" << "" << "";
    QTest::newRow("status") << "F99010199" << "" << "" << "";
}

void TablesTest::answerTableDesignValues()
{
    QFETCH(QString, fnumber);
    SurveyTables t;
    QTEST(t.GetFValue(fnumber, ColTol), "tol");
    QTEST(t.GetFValue(fnumber, ColRef1), "ref1");
    QTEST(t.GetFValue(fnumber, ColRef2), "ref2");
}

// The master-data table has a header and 27 keys, of which the first seven rows are fixed.
void TablesTest::masterDataTableAndFixedRows()
{
    SurveyTables t;
    const KeyedTable &u = t.unummern();
    QCOMPARE(u.rowCount(), 28);
    QCOMPARE(u.row(0), QStringList({"U-Nummer", "Wert"}));
    QCOMPARE(u.cell(0, 1), QString("U01010000"));
    QCOMPARE(u.cell(0, 7), QString("U01020000"));
    QCOMPARE(u.cell(0, 27), QString("U01300000"));
    QCOMPARE(u.fixedRows(), 7);
    // The Debug page may edit only rows below the fixed ones.
    QVERIFY(!(u.flags(u.index(6, 1)) & Qt::ItemIsEditable));
    QVERIFY(u.flags(u.index(7, 1)) & Qt::ItemIsEditable);
    // The admin setting fixes only rows 0 to 3, so row 4 becomes editable.
    t.unummern().setFixedRows(SurveyTables::UFixedRowsAdmin);
    QVERIFY(u.flags(u.index(4, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(u.flags(u.index(3, 1)) & Qt::ItemIsEditable));
    // Fixed rows are found by lookups like any other row.
    QVERIFY(t.SetUValue("U01010000", "1000002"));
    QCOMPARE(t.GetUValue("U01010000"), QString("1000002"));
}

void TablesTest::textAndConfigTablesStartEmpty()
{
    SurveyTables t;
    // Two rows: the header plus one empty design row.
    QCOMPARE(t.texte().rowCount(), 2);
    QCOMPARE(t.texte().row(0), QStringList({"id", "Text_DE", "Text_FR", "Text_IT"}));
    QCOMPARE(t.konfiguration().rowCount(), 2);
    QCOMPARE(t.konfiguration().row(0), QStringList({"id", "Wert"}));
    QVERIFY(t.konfiguration().isReadOnly());
    // With no texts loaded, GetText returns empty for every column, even column 0, which otherwise
    // returns the id (see getTextLineBreaksAndPlaceholders).
    for (int id : {1, 2000, 2023, 1110})
        for (int col = 0; col <= 3; ++col)
            QCOMPARE(t.GetText(id, col), QString());
}

// Setters replace ';' with a blank, drop every '"', trim whitespace and control characters at both
// ends and keep inner line breaks: " 12;5 " becomes "12 5", and "; " between two words leaves two
// blanks.
void TablesTest::setterCleaning_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("semicolon and blanks") << " 12;5 " << "12 5";
    QTest::newRow("only quotes") << "\"\"\"" << "";
    QTest::newRow("inner quotes removed") << "a\"b\"c" << "abc";
    QTest::newRow("control characters trimmed") << "\t\r\nx y\x01\n" << "x y";
    QTest::newRow("inner line break kept") << "a\r\nb" << "a\r\nb";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("umlauts") << "Zürich; Genève" << "Zürich  Genève";
}

void TablesTest::setterCleaning()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    SurveyTables t;
    // Both setters clean the same way and return true for an existing key.
    QVERIFY(t.SetFValue("F01020401", value, ColAktuell));
    QCOMPARE(t.GetFValue("F01020401", ColAktuell), stored);
    QVERIFY(t.SetUValue("U01020000", value));
    QCOMPARE(t.GetUValue("U01020000"), stored);
}

void TablesTest::unknownAndHeaderKeys()
{
    SurveyTables t;
    // Unknown keys, the header key "F-Nummer", column 7 (the columns run 0 to 6) and a lower-case
    // key are all rejected with false.
    QVERIFY(!t.SetFValue("F01020409", "1", ColAktuell));
    QVERIFY(!t.SetFValue("F-Nummer", "1", ColAktuell));
    QCOMPARE(t.fnummern().cell(ColAktuell, 0), QString("Aktuell"));
    // The header cell "Aktuell" is not returned as a value.
    QCOMPARE(t.GetFValue("F-Nummer", ColAktuell), QString());
    QVERIFY(!t.SetUValue("U-Nummer", "x"));
    QVERIFY(!t.SetUValue("U99990000", "x"));
    QCOMPARE(t.GetUValue("U-Nummer"), QString());
    QCOMPARE(t.GetConfigValue("id"), QString());
    QCOMPARE(t.GetConfigValue(""), QString()); // the empty design row is not a key
    QVERIFY(!t.SetFValue("F01020401", "1", 7));
    QVERIFY(!t.SetFValue("f01020401", "1", ColAktuell)); // keys are case-sensitive
}

void TablesTest::firstMatchFromTheTopAfterEdits()
{
    SurveyTables t;
    KeyedTable &k = t.konfiguration();
    // Two rows share the key Toleranz_t08; the lookup searches from the top and takes the first.
    k.replaceAll({{"id", "Wert"}, {"Toleranz_t08", "10"}, {"X", "1"}, {"Toleranz_t08", "99"}});
    QCOMPARE(t.GetConfigValue("Toleranz_t08"), QString("10"));
    // Editing the upper key cell lets the lower row win; restoring it wins again.
    k.setCell(0, 1, "Other");
    QCOMPARE(t.GetConfigValue("Toleranz_t08"), QString("99"));
    QCOMPARE(t.GetConfigValue("Other"), QString("10"));
    k.setCell(0, 1, "Toleranz_t08");
    QCOMPARE(t.GetConfigValue("Toleranz_t08"), QString("10"));
    // appendRow returns the new row's index, 4 after the header and three rows.
    const int r = k.appendRow({"Late", "x"});
    QCOMPARE(r, 4);
    QCOMPARE(t.GetConfigValue("Late"), QString("x"));
}

// Each '|' becomes CRLF. The first placeholder found fixes the key, "Toleranz_t" plus the next two
// characters or fewer at the end of the text, and every occurrence of that exact key is replaced
// by its configuration value, empty if the key is missing.
void TablesTest::getTextLineBreaksAndPlaceholders_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("tolerance"); // value of Toleranz_t08, "-" = key missing
    QTest::addColumn<QString>("text");
    QTest::newRow("two line breaks") << "a||b" << "-" << "a\r\n\r\nb";
    QTest::newRow("placeholder twice") << "Toleranz_t08 % und Toleranz_t08" << "12" << "12 % und 12";
    QTest::newRow("placeholder missing key") << "Toleranz_t08 % und Toleranz_t08" << "-" << " % und ";
    // Toleranz_t09 differs from the first key found, so it stays as written.
    QTest::newRow("second placeholder stays") << "Toleranz_t08/Toleranz_t09" << "5" << "5/Toleranz_t09";
    QTest::newRow("placeholder cut short at the end") << "max Toleranz_t" << "5" << "max ?";
}

void TablesTest::getTextLineBreaksAndPlaceholders()
{
    QFETCH(QString, cell);
    QFETCH(QString, tolerance);
    SurveyTables t;
    t.texte().appendRow({"2016", cell, "fr", "it"});
    if (tolerance != "-")
        t.konfiguration().appendRow({"Toleranz_t08", tolerance});
    // Added in every row: only the shortened placeholder at the end picks up this key, showing
    // that longer placeholders are not matched by prefix.
    t.konfiguration().appendRow({"Toleranz_t", "?"});
    QTEST(t.GetText(2016, 1), "text");
    // Column 0 returns the id as text; the other columns come without placeholders unchanged.
    QCOMPARE(t.GetText(2016, 0), QString("2016"));
    QCOMPARE(t.GetText(2016, 2), QString("fr"));
}

// A quote opens a quoted field only at the start of a field; inside it a doubled quote stands for
// one quote, and an unterminated quote runs to the end of the line. Blanks are kept, and an empty
// line gives one empty field.
void TablesTest::splitDelimited_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "a;b;;c" << ";" << QStringList{"a", "b", "", "c"};
    QTest::newRow("quoted separator") << "1;\"x;y\";2" << ";" << QStringList{"1", "x;y", "2"};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\";z" << ";" << QStringList{"say \"hi\"", "z"};
    QTest::newRow("spaces stay") << " a ; b " << ";" << QStringList{" a ", " b "};
    QTest::newRow("empty line") << "" << ";" << QStringList{""};
    QTest::newRow("trailing separator") << "a;" << ";" << QStringList{"a", ""};
    QTest::newRow("unterminated quote") << "\"abc;def" << ";" << QStringList{"abc;def"};
    QTest::newRow("tabs") << "1.5\t\t2" << "\t" << QStringList{"1.5", "", "2"};
    QTest::newRow("quote in middle") << "a\"b;c" << ";" << QStringList{"a\"b", "c"};
}

void TablesTest::splitDelimited()
{
    QFETCH(QString, line);
    QFETCH(QString, sep);
    QTEST(SplitDelimited(line, sep.at(0)), "fields");
}

void TablesTest::splitLines()
{
    // CRLF, LF and CR each end one line; a trailing break adds no empty line and an empty input
    // gives no lines.
    QCOMPARE(SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    QCOMPARE(SplitLines("a\r\n"), QStringList({"a"}));
    QCOMPARE(SplitLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    QCOMPARE(SplitLines(""), QStringList());
}

void TablesTest::quoteFieldRules()
{
    // Export quotes fields containing blanks or quotes, doubling inner quotes, but leaves a plain
    // number and an empty field bare; SeparatorOrQuote quotes only fields holding the separator or
    // a quote.
    QCOMPARE(QuoteField("Bemerkung mit Leerzeichen", ';', QuoteRule::Export), QString("\"Bemerkung mit Leerzeichen\""));
    QCOMPARE(QuoteField("a\"b", ';', QuoteRule::Export), QString("\"a\"\"b\""));
    QCOMPARE(QuoteField("12.5", ';', QuoteRule::Export), QString("12.5"));
    QCOMPARE(QuoteField("Rue du Lac 1", ';', QuoteRule::SeparatorOrQuote), QString("Rue du Lac 1"));
    QCOMPARE(QuoteField("a;b", ';', QuoteRule::SeparatorOrQuote), QString("\"a;b\""));
    QCOMPARE(JoinDelimited({"a b", "", "c"}, ';', QuoteRule::Export), QString("\"a b\";;c"));
    // What the writer quotes, the splitter reads back.
    const QStringList tricky = {"x;y", "\"q\"", " lead", ""};
    // Joining then splitting returns the same list, even with separators, quotes, a leading blank
    // and an empty field.
    QCOMPARE(SplitDelimited(JoinDelimited(tricky, ';', QuoteRule::Export), ';'), tricky);
}

void TablesTest::textDecoding_data()
{
    // Valid UTF-8 is decoded as such with a leading byte-order mark dropped; otherwise the bytes
    // are read as Windows-1252, and a byte with no character there keeps its own code point, as
    // the expected strings show.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich \xe2\x82\xac") << QString("Zürich €");
    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xef\xbb\xbfid;x") << QString("id;x");
    QTest::newRow("Latin-1 letters") << QByteArray("Z\xfcrich \xe9t\xe9") << QString("Zürich été");
    QTest::newRow("euro, quotes, dash") << QByteArray("\x80 \x84" "a\x93 \x91" "b\x92 \x96 \x85")
                                        << QString("€ „a“ ‘b’ – …");
    QTest::newRow("unassigned bytes keep their code") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                                     << QString("\u0081\u008d\u008f\u0090\u009d");
    // A UTF-8 sequence cut off at the end makes the whole input count as single-byte text.
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("ab\xc3") << QString("abÃ");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TablesTest::textDecoding()
{
    QFETCH(QByteArray, bytes);
    QTEST(DecodeUtf8OrWindows1252(bytes), "text");
}

// The tables need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TablesTest)
#include "tst_tables.moc"
