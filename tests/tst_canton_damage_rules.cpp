// The rules of the cantons and damages forms on the answer table, without a
// window: the lists read from and written into the table, the checks, the
// colour rules and the difference to the pipeline totals.
#include "forms/rules/CantonDifference.h"
#include "forms/rules/CantonList.h"
#include "forms/rules/DamageExchange.h"
#include "forms/rules/DamageList.h"
#include "tables/NumberRules.h"
#include "tables/SurveyTables.h"

#include <QTest>

namespace {

// A full answer table (all 2623 rows) with the canton tolerances resolved
// the way the login does it.
struct Tables : SurveyTables
{
    explicit Tables(const QString &t09 = QStringLiteral("10"))
    {
        KeyedTable &f = fnummern();
        for (int r = 1; r < f.rowCount(); ++r)
            if (f.cell(ColTol, r) == QLatin1String("t09"))
                f.setCell(ColTol, r, t09);
    }
    QString now(const QString &key) const { return GetFValue(key, ColAktuell); }
    // QVERIFY inside a helper returns from the helper only; the failure is recorded, but the
    // calling test goes on.
    void setNow(const QString &key, const QString &value) { QVERIFY(SetFValue(key, value, ColAktuell)); }
    void setLastYear(const QString &key, const QString &value) { QVERIFY(SetFValue(key, value, ColVorjahr)); }
};

QStringList damageRow(const QString &codes, const QString &count)
{
    // Takes one character of `codes` per part, so a string shorter than six leaves the later code
    // cells empty; the name cells stay empty.
    QStringList row(DamageList::Columns);
    for (int part = 0; part < 6; ++part)
        row[DamageList::CodeColumns[part]] = codes.mid(part, 1);
    row[DamageList::Count] = count;
    return row;
}

// The names of the category parts, German, some of them shortened.
DamageList::NameLists germanNames()
{
    // The six lists are in part order with 2, 2, 3, 9, 3 and 6 names, the same sizes as the
    // category count 2·2·3·9·3·6 used below.
    return {{"Verteilleitung", "Anschlussleitung"},
            {"  0-1 bar", ">1-5 bar"},
            {"DN <80", "DN 80-199", "DN ≥200"},
            {"Stahl normal", "b", "c", "d", "e", "f", "g", "h", "nicht bekannt"},
            {"Ja", "Nein", "unbekannt"},
            {"Mech. Fremdeinwirk.", "b", "Korrosion", "d", "e", "Sonstiges"}};
}

QStringList cantonRow(const QString &code, const QStringList &cells)
{
    // Cells before column 2, apart from the code, stay empty, and so does every column after the
    // given cells.
    QStringList row(CantonList::Columns);
    row[CantonList::Code] = code;
    // cells for the columns 2 … 11 in order
    for (int i = 0; i < cells.size(); ++i)
        row[2 + i] = cells.at(i);
    return row;
}

} // namespace

class CantonDamageRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void damageFNumberOfRow_data();
    void damageFNumberOfRow();
    void damageGroupsCoverEveryDamageAnswer();
    void damageListReadFromTheTable();
    void damageSaveAddsUpAndRereadMerges();
    void damageNamesAndCodes();
    void damageCompletion();
    void damageCsvImport_data();
    void damageCsvImport();
    void damageCsvExportImportsBack();

    void cantonsFirstYearStartFromLastYearsList();
    void cantonsSavedThisYear();
    void cantonRowTextsAndLockedCells();
    void cantonCompleteness();
    void cantonSaveFormats();
    void cantonPreviousYearResult_data();
    void cantonPreviousYearResult();
    void cantonListUnchanged();
    void cantonLengthColoursAndHints();
    void cantonAnswerOfACellFollowsRef1();

    void cantonDifference_data();
    void cantonDifference();
    void cantonDifferenceTolerance();
};

void CantonDamageRulesTest::damageFNumberOfRow_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("fnumber");
    // The expected numbers are built as F, then 5 plus the line type, the pressure, 0 and the
    // diameter, then 0, the material, the gas escape and the cause: "223936" gives F 7 2 03 0 9 3
    // 6.
    QTest::newRow("first category") << damageRow("111111", "1") << "F61010111";
    QTest::newRow("last category") << damageRow("223936", "1") << "F72030936";
    QStringList noLineType = damageRow("121345", "1");
    noLineType[DamageList::LineTypeCode] = "abc";
    QTest::newRow("line type not a number counts as 1") << noLineType << "F62010345";
    QTest::newRow("codes taken as they stand") << damageRow("1x1111", "1") << "F6x010111";
}

void CantonDamageRulesTest::damageFNumberOfRow()
{
    QFETCH(QStringList, row);
    QFETCH(QString, fnumber);
    QCOMPARE(DamageList::FNumberOfRow(row), fnumber);
}

void CantonDamageRulesTest::damageGroupsCoverEveryDamageAnswer()
{
    // Twelve groups, one for each mix of 2 line types, 2 pressures and 3 diameters, which are the
    // first five characters of every expected F-number.
    const QStringList groups = DamageList::GroupPrefixes();
    QCOMPARE(groups, (QStringList{"F6101", "F6102", "F6103", "F6201", "F6202", "F6203", "F7101", "F7102", "F7103",
                                  "F7201", "F7202", "F7203"}));
    // Every damage answer of the table is in exactly one group, and every
    // valid category names one.
    Tables t;
    int answers = 0;
    for (int r = 1; r < t.fnummern().rowCount(); ++r) {
        const QString key = t.fnummern().cell(0, r);
        if (!DamageList::IsDamageAnswer(key))
            continue;
        ++answers;
        int groupsOfKey = 0;
        for (const QString &g : groups)
            groupsOfKey += key.startsWith(g) ? 1 : 0;
        QCOMPARE(groupsOfKey, 1);
    }
    QCOMPARE(answers, 1944);
    int categories = 0;
    // Counts a through every mix of codes in the radices of DamageList::Choices. The last part
    // changes fastest, and each digit is raised by 1 because codes start at 1, so a = 0 gives
    // "111111".
    for (int a = 0; a < 2 * 2 * 3 * 9 * 3 * 6; ++a) {
        QString codes;
        int rest = a;
        for (int part = 5; part >= 0; --part) {
            codes.prepend(QString::number(rest % DamageList::Choices[part] + 1));
            rest /= DamageList::Choices[part];
        }
        // findRow must give a row index above 0; the check runs for each of the 1944 categories.
        QVERIFY2(t.fnummern().findRow(DamageList::FNumberOfRow(damageRow(codes, "1"))) > 0, qPrintable(codes));
        ++categories;
    }
    QCOMPARE(categories, 1944);
}

void CantonDamageRulesTest::damageListReadFromTheTable()
{
    Tables t;
    t.setNow("F72030936", "5");
    t.setNow("F61010111", "2");
    t.setNow("F61010213", "0");   // no damages: not listed
    t.setNow("F61020412", "abc"); // not a number: not listed
    t.setNow("F71010123", "-1");
    t.setNow("F83010101", "1");   // not a damage answer
    // Only counts above 0 are listed: the 0, the "abc" and the "-1" are all left out, and
    // F61010111 comes before F72030936 although it was set later.
    const ListRows rows = DamageList::ReadDamageRows(t.fnummern());
    // In table order, codes from the F-number, the count as stored, no names.
    QCOMPARE(rows, (ListRows{
                       {"1", "", "1", "", "1", "", "1", "", "1", "", "1", "", "2", ""},
                       {"2", "", "2", "", "3", "", "9", "", "3", "", "6", "", "5", ""},
                   }));
}

void CantonDamageRulesTest::damageSaveAddsUpAndRereadMerges()
{
    Tables t;
    t.setNow("F61020412", "7");  // stored before, no longer listed
    t.setNow("F01020401", "12"); // another form's answer
    const ListRows rows = {
        damageRow("111113", "2"),
        damageRow("223936", "0"),
        damageRow("111113", "3"),       // the same category again
        damageRow("121111", "-4"),      // a pasted sign: the count is 4
        damageRow("121112", "viele"),   // not a number: 0
        damageRow("113111", "2147483647"),
        damageRow("113111", "2147483647"), // adds up beyond the integer range
        damageRow("114111", "1"),          // diameter 4 does not exist
    };
    // Repeated categories add up (2 + 3 = 5), a pasted minus sign is dropped, and a count that is
    // not a number is stored as "0"; answers no longer listed are emptied, and other forms'
    // answers are not touched.
    QCOMPARE(DamageList::StoreDamageCounts(t.fnummern(), rows), 1);
    QCOMPARE(t.now("F61010113"), QString("5"));
    QCOMPARE(t.now("F72030936"), QString("0"));
    QCOMPARE(t.now("F62010111"), QString("4"));
    QCOMPARE(t.now("F62010112"), QString("0"));
    // 2147483647 + 2147483647 does not fit in an int; the stored count stays at 2147483647 instead
    // of wrapping to a negative number.
    QCOMPARE(t.now("F61030111"), QString("2147483647")); // kept readable
    QCOMPARE(t.now("F61020412"), QString());
    QCOMPARE(t.now("F01020401"), QString("12"));
    // Read again: one row per category, the count-0 rows gone.
    ListRows reread = DamageList::ReadDamageRows(t.fnummern());
    QStringList counts;
    QStringList fnumbers;
    for (const QStringList &row : reread) {
        fnumbers.append(DamageList::FNumberOfRow(row));
        counts.append(row.at(DamageList::Count));
    }
    QCOMPARE(fnumbers, (QStringList{"F61010113", "F61030111", "F62010111"}));
    QCOMPARE(counts, (QStringList{"5", "2147483647", "4"}));
    // An empty list empties every damage answer.
    DamageList::StoreDamageCounts(t.fnummern(), {});
    for (int r = 1; r < t.fnummern().rowCount(); ++r)
        if (DamageList::IsDamageAnswer(t.fnummern().cell(0, r)))
            QCOMPARE(t.fnummern().cell(ColAktuell, r), QString());
}

void CantonDamageRulesTest::damageNamesAndCodes()
{
    const DamageList::NameLists names = germanNames();
    ListRows rows{damageRow("113913", "2"), damageRow("241716", "1")};
    rows[0][DamageList::MaterialName] = "stale";
    // Each code cell gets its name in the cell after it, and a stale name is overwritten; the row
    // ends with the count "2" and an "x" in the last column.
    DamageList::FillNames(rows, names);
    QCOMPARE(rows[0], (QStringList{"1", "Verteilleitung", "1", "  0-1 bar", "3", "DN ≥200", "9", "nicht bekannt",
                                   "1", "Ja", "3", "Korrosion", "2", "x"}));
    // A code outside its choices shows no name.
    QCOMPARE(rows[1].mid(0, 6), (QStringList{"2", "Anschlussleitung", "4", "", "1", "DN <80"}));

    struct Case { int part; const char *code; bool valid; };
    // Only a plain decimal from 1 up to the part's number of choices counts as a code: 0, a value
    // too high, empty, a leading space or a "+" are all rejected.
    const Case cases[] = {{0, "1", true}, {0, "2", true},  {0, "3", false}, {0, "0", false}, {1, "2", true},
                          {2, "3", true}, {2, "4", false}, {3, "9", true},  {3, "10", false}, {4, "3", true},
                          {5, "6", true}, {5, "7", false}, {5, "", false},  {5, " 1", false}, {5, "+1", false}};
    for (const Case &c : cases)
        QVERIFY2(DamageList::IsValidCode(c.part, c.code) == c.valid, c.code);
}

void CantonDamageRulesTest::damageCompletion()
{
    // With the first flag false the value is "1" whatever the second flag is; with it true, the
    // second flag picks "2" or "3".
    QCOMPARE(DamageList::CompletionValue(false, false), QString("1"));
    QCOMPARE(DamageList::CompletionValue(false, true), QString("1"));
    QCOMPARE(DamageList::CompletionValue(true, false), QString("2"));
    QCOMPARE(DamageList::CompletionValue(true, true), QString("3"));
}

// What an import takes from a file: the codes and count of each row (the
// names come later from the current language), and the notes of the lines
// it leaves out ("text id: arguments").
void CantonDamageRulesTest::damageCsvImport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows"); // six codes + ":" + count
    QTest::addColumn<QStringList>("notes");
    const QString title = "\"Index Leitungstyp\";Leitungstyp;\"Index Druck\";Druck;x;x;x;x;x;x;x;x;Anzahl\r\n";
    QTest::newRow("exported rows, names ignored")
        << title + "1;Verteilleitung;1;\"  0-1 bar\";1;\"DN <80\";1;\"Stahl normal\";1;Ja;3;Korrosion;2\r\n"
                   "2;;2;;3;;9;;3;;6;;12\r\n"
        << QStringList{"111113:2", "223936:12"} << QStringList{};
    // A missing title line is fine, bare LF line ends are accepted, and an empty count field in
    // the last column is taken as 1.
    QTest::newRow("empty count becomes 1, LF and no title")
        << "1;a;2;b;3;c;4;d;2;e;5;f;\n2;a;1;b;1;c;1;d;1;e;1;f\n" << QStringList{"123425:1", "211111:1"}
        << QStringList{};
    QTest::newRow("lines not starting with a line type")
        << title + "\"1\";a;1;b;1;c;1;d;1;e;1;f;1\r\n3;a;1;b;1;c;1;d;1;e;1;f;1\r\n\r\n   \r\n"
                   "1;a;1;b;1;c;1;d;1;e;1;f;4\r\n"
        << QStringList{"111111:4"} << QStringList{"2108: 2", "2108: 3"};
    QTest::newRow("codes outside the lists")
        << "12;a;1;b;1;c;1;d;1;e;1;f;1\r\n1;a;3;b;1;c;1;d;1;e;1;f;1\r\n1;a;1;b;1;c;10;d;1;e;1;f;1\r\n"
           "1;a;1;b;1;c;1;d;1;e;7;f;1\r\n1;a;1;b;1;c;1;d;1\r\n"
        << QStringList{} << QStringList{"2109: 1 1 12", "2109: 2 3 3", "2109: 3 7 10", "2109: 4 11 7", "2109: 5 11 "};
    // "007" and "0" are taken as written, while a fraction, a negative value and a word are
    // refused with a note naming field 13.
    QTest::newRow("counts that are no whole number of 0 or more")
        << "1;a;1;b;1;c;1;d;1;e;1;f;2.5\r\n1;a;1;b;1;c;1;d;1;e;1;f;-3\r\n1;a;1;b;1;c;1;d;1;e;1;f;zwei\r\n"
           "1;a;1;b;1;c;1;d;1;e;1;f;007\r\n1;a;1;b;1;c;1;d;1;e;1;f;0\r\n"
        << QStringList{"111111:007", "111111:0"}
        << QStringList{"2105: 1 13 2.5", "2105: 2 13 -3", "2105: 3 13 zwei"};
    QTest::newRow("fields after the count")
        << "1;a;1;b;1;c;1;d;1;e;1;f;5;x;;y\r\n" << QStringList{"111111:5"} << QStringList{"2104: 1 2 13"};
    // A line whose first field is not a line type, with no row after it, gives neither rows nor
    // notes.
    QTest::newRow("nothing usable") << "Leitungstyp;Druck\r\n" << QStringList{} << QStringList{};
}

void CantonDamageRulesTest::damageCsvImport()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, notes);
    const DamageImport import = ParseDamageCsv(file);
    QStringList gotRows;
    for (const QStringList &row : import.rows) {
        // Every imported row must have the full width of the damage list, not just the thirteen
        // fields read from the file.
        QCOMPARE(row.size(), DamageList::Columns);
        QString codes;
        for (int part = 0; part < 6; ++part)
            codes += row.at(DamageList::CodeColumns[part]);
        gotRows.append(codes + ":" + row.at(DamageList::Count));
    }
    QCOMPARE(gotRows, rows);
    // taken has to equal the number of rows taken, so lines that were reported are not counted.
    QCOMPARE(import.report.taken, rows.size());
    QStringList gotNotes;
    for (const ImportNote &n : import.report.notes)
        gotNotes.append(QString::number(n.textId) + ": " + n.args.join(' '));
    QCOMPARE(gotNotes, notes);
}

void CantonDamageRulesTest::damageCsvExportImportsBack()
{
    // Names with a quote and a separator in them.
    DamageList::NameLists names = germanNames();
    names.materials[8] = "nicht \"bekannt\"";
    names.causes[5] = "So;nstiges";
    ListRows rows{damageRow("111113", "2"), damageRow("223936", "11"), damageRow("111113", "0")};
    DamageList::FillNames(rows, names);
    const QStringList titles{"Index Leitungstyp", "Leitungstyp", "Index Druck", "Druck", "Index Durchmesser",
                             "Durchmesser", "Index Material", "Material", "Index Gasaustritt", "Gasaustritt",
                             "Index Ursache", "Ursache", "Anzahl", ""};
    // The expected lines show that a field is quoted when it holds a space, a quote or the
    // separator, and that an inner quote is doubled; the empty fourteenth title and the fourteenth
    // column are not written, so each line ends with the count.
    const QString file = WriteDamageCsv(titles, rows);
    const QStringList lines = file.split("\r\n");
    // Splitting on CRLF leaves an empty string after the last line end, which makes three rows
    // plus the title give five parts.
    QCOMPARE(lines.size(), 5); // title, three rows, the end of the last line
    QCOMPARE(lines[0], QString("\"Index Leitungstyp\";Leitungstyp;\"Index Druck\";Druck;\"Index Durchmesser\";"
                               "Durchmesser;\"Index Material\";Material;\"Index Gasaustritt\";Gasaustritt;"
                               "\"Index Ursache\";Ursache;Anzahl"));
    QCOMPARE(lines[1], QString("1;Verteilleitung;1;\"  0-1 bar\";1;\"DN <80\";1;\"Stahl normal\";1;Ja;3;Korrosion;2"));
    QCOMPARE(lines[2], QString("2;Anschlussleitung;2;\">1-5 bar\";3;\"DN ≥200\";9;\"nicht \"\"bekannt\"\"\";3;unbekannt;6;"
                               "\"So;nstiges\";11"));
    QVERIFY(lines[4].isEmpty());
    // Read back, the names written again: the same list.
    DamageImport back = ParseDamageCsv(file);
    QVERIFY(back.report.notes.isEmpty());
    DamageList::FillNames(back.rows, names);
    // The row with count "0" comes back too, since the import keeps "0" as it stands; the names
    // are left out of the file comparison and restored by FillNames.
    QCOMPARE(back.rows, rows);
    // An empty list gives the title line alone.
    QCOMPARE(WriteDamageCsv(titles, {}), lines[0] + "\r\n");
}

void CantonDamageRulesTest::cantonsFirstYearStartFromLastYearsList()
{
    Tables t;
    // Last year: AG and LU listed with values; ZH's flag 0; the permit
    // flags of the configuration in "Vorjahr" of NN 04 and 09.
    for (const auto &[key, value] : {std::pair{"F83010101", "1"}, {"F83010102", "162.03"}, {"F83010105", "3"},
                                     {"F83011201", "1"}, {"F83011202", "35,5"}, {"F83012601", "0"},
                                     {"F83011209", "1"}, {"F83010104", "0"}})
        t.setLastYear(key, value);
    t.setNow("F83010102", "170"); // this year's value of a form never saved
    // "F99010106" has no value this year, so the list starts from last year's column.
    QCOMPARE(CantonList::SourceColumn(t), ColVorjahr);
    // From last year only which cantons are listed (flag 01 = 1) and their flags 04 and 09 are
    // carried over; lengths and counts start empty, and this year's "170" is ignored.
    const ListRows rows = CantonList::ReadCantonRows(t.fnummern(), ColVorjahr);
    QCOMPARE(rows, (ListRows{
                       cantonRow("01", {"", "", "0", "", "", "", "", "", "", ""}),
                       cantonRow("12", {"", "", "", "", "", "", "", "1", "", ""}),
                   }));
}

void CantonDamageRulesTest::cantonsSavedThisYear()
{
    Tables t;
    t.setNow("F99010106", "1");
    // A "1" in F99010106 this year switches the source to the current column.
    QCOMPARE(CantonList::SourceColumn(t), ColAktuell);
    t.setLastYear("F83010101", "1"); // last year's list no longer counts
    t.setNow("F83012601", "1");
    t.setNow("F83012602", "12,5");
    t.setNow("F83012605", "007");
    t.setNow("F83012611", "2");
    t.setLastYear("F83012604", "1");
    t.setNow("F83012604", "0"); // the flag comes from "Vorjahr"
    t.setNow("F83010301", "x"); // not a number: not listed
    const ListRows rows = CantonList::ReadCantonRows(t.fnummern(), ColAktuell);
    // The key ending sets the column: F83012602 fills column 2. A "," reads as "." and "007" stays
    // as it is, canton 03's flag "x" leaves it out of the list, and last year's AG flag no longer
    // matters.
    QCOMPARE(rows, (ListRows{cantonRow("26", {"12.5", "", "1", "007", "", "", "", "", "", "2"})}));
}

void CantonDamageRulesTest::cantonRowTextsAndLockedCells()
{
    const QStringList abbreviations{"AG", "AI", "AR", "BE"};
    ListRows rows{cantonRow("04", {"1", "2", "1", "", "", "", "", "1", "", ""}),
                  cantonRow("02", {"", "", "0", "5", "", "", "", "01", "6", ""}),
                  cantonRow("99", {})};
    // The abbreviation is found by the code's position in the list ("04" gives the fourth, BE),
    // and a code past the end gives none. A flag of 1 in column 4 or 9 replaces the cell it
    // governs with the given text, and every row gets "x" in the Delete column.
    CantonList::SetRowTexts(rows, abbreviations, "entfällt");
    QCOMPARE(rows[0].at(CantonList::Abbreviation), QString("BE"));
    QCOMPARE(rows[0].at(CantonList::Building01), QString("entfällt"));
    QCOMPARE(rows[0].at(CantonList::Operating01), QString("entfällt"));
    QCOMPARE(rows[1].at(CantonList::Abbreviation), QString("AI"));
    QCOMPARE(rows[1].at(CantonList::Building01), QString("5"));     // flag 0: asked
    QCOMPARE(rows[1].at(CantonList::Operating01), QString("entfällt")); // "01" reads as 1
    QCOMPARE(rows[2].at(CantonList::Abbreviation), QString());      // no such canton
    for (const QStringList &row : rows)
        QCOMPARE(row.at(CantonList::Delete), QString("x"));
    // The cells not asked are the ones the page locks.
    QVERIFY(CantonList::CellNotAsked(rows[0], CantonList::Building01));
    QVERIFY(!CantonList::CellNotAsked(rows[0], CantonList::Building15));
    QVERIFY(!CantonList::CellNotAsked(rows[1], CantonList::Building01));
    QVERIFY(CantonList::CellNotAsked(rows[1], CantonList::Operating01));

    // A new row from the dialog takes the configuration's flags.
    Tables t;
    t.setLastYear("F83012604", "1");
    t.setLastYear("F83012609", "0");
    // The flags of canton 26 come from last year: column 4 = 1 marks column 5 as not asked, while
    // column 9 = 0 leaves its cell open.
    QCOMPARE(CantonList::NewRow(t.fnummern(), 26, "ZH", "entfällt"),
             (QStringList{"ZH", "26", "", "", "1", "entfällt", "", "", "", "0", "", "", "x"}));
}

void CantonDamageRulesTest::cantonCompleteness()
{
    const QStringList full{"1", "2", "", "3", "4", "", "", "", "5", "6"};
    // Gives -1 when no row is incomplete, including for an empty list, and otherwise the index of
    // the first incomplete row; a cell holding the not-asked text counts as filled.
    QCOMPARE(CantonList::FirstIncompleteRow({}), -1);
    QCOMPARE(CantonList::FirstIncompleteRow({cantonRow("01", full)}), -1);
    QStringList notAsked = full;
    notAsked[3] = "entfällt"; // column 5
    QCOMPARE(CantonList::FirstIncompleteRow({cantonRow("01", notAsked)}), -1);
    // The read-only columns 7 and 8 are not required; 2, 3, 5, 6, 10, 11 are.
    for (int col : {2, 3, 5, 6, 10, 11}) {
        QStringList gap = full;
        gap[col - 2] = "";
        QCOMPARE(CantonList::FirstIncompleteRow({cantonRow("01", full), cantonRow("02", gap)}), 1);
    }
}

void CantonDamageRulesTest::cantonSaveFormats()
{
    Tables t;
    t.setNow("F83010302", "9.00"); // a canton that is no longer listed
    ListRows rows{cantonRow("26", {"12.5", "-3,456", "1", "entfällt", "007", "-2", "", "0", "-4", "x"}),
                  cantonRow("01", {"", "", "", "0", "", "", "", "", "3", ""})};
    // The expected values show how cells are stored. Lengths get two decimals after "," is read as
    // "." and the sign is dropped ("-3,456" becomes 3.46). "007" becomes 7 and "-2" becomes 2. The
    // not-asked text is stored empty. Each listed canton gets flag 01 = 1, and every answer of
    // canton 03, which is no longer listed, is emptied.
    CantonList::StoreCantonRows(t, rows);
    const QList<QPair<QString, QString>> expected = {
        {"F83012601", "1"}, {"F83012602", "12.50"}, {"F83012603", "3.46"}, {"F83012604", "1"},
        {"F83012605", ""},  {"F83012606", "7"},     {"F83012607", "2"},    {"F83012608", ""},
        {"F83012609", "0"}, {"F83012610", ""},      {"F83012611", "0"},
        {"F83010101", "1"}, {"F83010102", ""},      {"F83010105", "0"},    {"F83010110", "3"},
        {"F83010111", ""},  {"F83010301", ""},      {"F83010302", ""},
    };
    for (const auto &[key, value] : expected)
        QVERIFY2(t.now(key) == value, qPrintable(key + " = " + t.now(key)));
}

void CantonDamageRulesTest::cantonPreviousYearResult_data()
{
    // Two cantons, AG (01) and LU (12), with last year's lengths and the
    // lengths typed this year; tolerance 10.
    QTest::addColumn<QStringList>("lastYear"); // AG 02, AG 03, LU 02, LU 03
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("withoutTolerance"); // "Toleranz_t09" missing
    // With a tolerance of 10: 100 to 110 is 10 % and within, 100 to 111 is 11 % and deviates, and
    // 10 to 12 is 20 % and deviates.
    const QStringList last{"100", "50", "10", "10"};
    // The expected values show that the order of the lengths matters. A deviation settles the
    // result at "0" even if later lengths are missing. A missing length gives "" unless a later
    // length is within, which gives "1".
    QTest::newRow("all within") << last << QStringList{"110", "45", "9", "11"} << "1" << "1";
    QTest::newRow("first deviates, second within") << last << QStringList{"111", "50", "10", "10"} << "0" << "1";
    QTest::newRow("second deviates") << last << QStringList{"100", "50", "10", "12"} << "0" << "1";
    QTest::newRow("a missing length, then one within") << last << QStringList{"", "50", "10", "10"} << "1" << "";
    QTest::newRow("a missing length last") << last << QStringList{"100", "50", "10", ""} << "" << "";
    QTest::newRow("a deviation is final") << last << QStringList{"200", "", "10", "10"} << "0" << "";
    QTest::newRow("no lengths last year") << QStringList{"", "", "", ""} << QStringList{"1", "", "3", "4"} << "1"
                                          << "1";
    // A length of 0 last year is judged without a tolerance: 0 again matches, and any other value
    // deviates, which is why that case gives "0" in both columns.
    QTest::newRow("0 last year, 0 now") << QStringList{"0", "", "", ""} << QStringList{"0", "", "", ""} << "1" << "1";
    QTest::newRow("0 last year, 3 now") << QStringList{"0", "", "", ""} << QStringList{"3", "", "", ""} << "0" << "0";
}

void CantonDamageRulesTest::cantonPreviousYearResult()
{
    QFETCH(QStringList, lastYear);
    QFETCH(QStringList, now);
    QFETCH(QString, result);
    QFETCH(QString, withoutTolerance);
    Tables t;
    const QStringList keys{"F83010102", "F83010103", "F83011202", "F83011203"};
    for (int i = 0; i < keys.size(); ++i)
        t.setLastYear(keys[i], lastYear[i]);
    const ListRows rows{cantonRow("01", {now[0], now[1]}), cantonRow("12", {now[2], now[3]})};
    QCOMPARE(CantonList::PreviousYearResult(t.fnummern(), rows), result);

    // Without a tolerance only a previous 0 and missing lengths are judged.
    Tables noTolerance(QString{});
    for (int i = 0; i < keys.size(); ++i)
        noTolerance.setLastYear(keys[i], lastYear[i]);
    QCOMPARE(CantonList::PreviousYearResult(noTolerance.fnummern(), rows), withoutTolerance);
}

void CantonDamageRulesTest::cantonListUnchanged()
{
    Tables t;
    // "1" means the set of cantons with flag 01 = 1 is the same in both years, an empty set
    // included; adding a canton or dropping one gives an empty string.
    QCOMPARE(CantonList::ListUnchangedResult(t.fnummern()), QString("1"));
    t.setLastYear("F83010101", "1");
    t.setNow("F83010101", "1");
    QCOMPARE(CantonList::ListUnchangedResult(t.fnummern()), QString("1"));
    t.setNow("F83012701", "1"); // FL added
    QCOMPARE(CantonList::ListUnchangedResult(t.fnummern()), QString());
    t.setNow("F83012701", "");
    t.setNow("F83010101", ""); // AG dropped
    QCOMPARE(CantonList::ListUnchangedResult(t.fnummern()), QString());
}

void CantonDamageRulesTest::cantonLengthColoursAndHints()
{
    Tables t;
    t.setLastYear("F83010102", "0");
    t.setLastYear("F83010103", "50.00");
    t.setLastYear("F83010106", "4");
    auto tint = [&](const QString &length01, const QString &length15, int col) {
        return CantonList::LengthTint(t.fnummern(), cantonRow("01", {length01, length15}), col);
    };
    // Last year's AG lengths are 0 for column 2 and 50.00 for column 3, so 55 is exactly 10 % and
    // matches, 55.1 deviates, and a 0 this year is judged by the tolerance like any other value.
    QCOMPARE(tint("0", "", 2), Tint::Match);     // 0 last year, 0 now
    QCOMPARE(tint("3", "", 2), Tint::Deviation); // 0 last year, 3 now
    QCOMPARE(tint("", "", 2), Tint::Input);      // nothing typed yet
    QCOMPARE(tint("", "55", 3), Tint::Match);    // 10 %
    QCOMPARE(tint("", "55.1", 3), Tint::Deviation);
    QCOMPARE(tint("", "0", 3), Tint::Deviation); // now 0: the tolerance decides
    // Canton 12 has no values last year, so nothing is compared and the cell keeps its plain
    // colour.
    QCOMPARE(CantonList::LengthTint(t.fnummern(), cantonRow("12", {"5", "5"}), 2), Tint::Unchanged); // no last year
    Tables noTolerance(QString{});
    noTolerance.setLastYear("F83010103", "50.00");
    // Without a tolerance a non-zero value from last year cannot be judged, so even 99 against
    // 50.00 stays Unchanged.
    QCOMPARE(CantonList::LengthTint(noTolerance.fnummern(), cantonRow("01", {"", "99"}), 3), Tint::Unchanged);

    const QStringList row = cantonRow("01", {});
    auto hint = [&](int col) { return CantonList::CellHint(t.fnummern(), row, col, "keine Angabe", "Vorjahr:"); };
    // The two length columns get the prefix, last year's text and " km"; column 6 shows last
    // year's count with no unit, and column 5, empty last year, shows the "no value" text, which
    // is not null.
    QCOMPARE(hint(2), QString("Vorjahr: 0 km"));
    QCOMPARE(hint(3), QString("Vorjahr: 50.00 km"));
    QCOMPARE(hint(6), QString("Vorjahr: 4"));
    QCOMPARE(hint(5), QString("keine Angabe"));
    QVERIFY(!hint(5).isNull());
    QVERIFY(hint(4).isNull()); // the flag has no cell of its own
    QVERIFY(hint(12).isNull());
    // A row without a canton code gets no hint.
    QVERIFY(CantonList::CellHint(t.fnummern(), cantonRow("", {}), 2, "a", "b").isNull());
}

void CantonDamageRulesTest::cantonAnswerOfACellFollowsRef1()
{
    Tables t;
    const int ag03 = t.fnummern().findRow("F83010103");
    // With no Ref1 set, the answer is F830 followed by the code and the column in two digits, so
    // "01" and column 3 give F83010103; a canton code the table does not have gives -1.
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "01", 3), ag03);
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "27", 11), t.fnummern().findRow("F83012711"));
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "01", 4), -1);
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "28", 2), -1);
    // The first answer of the canton whose Ref1 names the column.
    t.fnummern().setCell(ColRef1, t.fnummern().findRow("F83010102"), "3");
    // Once the Ref1 of F83010102 names column 3, that answer (the row just before AG 03) is taken
    // for column 3, and column 2 no longer finds any answer.
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "01", 3), ag03 - 1);
    QCOMPARE(CantonList::AnswerRowOfCell(t.fnummern(), "01", 2), -1);
}

void CantonDamageRulesTest::cantonDifference_data()
{
    QTest::addColumn<double>("cantonSum");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("verdict");
    using V = CantonDifference::Verdict;
    // The text is the difference in length with one decimal (110 − 100 gives "10.0"), while the
    // verdict compares it with the tolerance as a percentage of the total.
    QTest::newRow("10 % at 10") << 110.0 << 100.0 << 10 << "10.0" << int(V::Within);
    QTest::newRow("11 % at 10") << 111.0 << 100.0 << 10 << "11.0" << int(V::Deviation);
    QTest::newRow("short by 11 %") << 89.0 << 100.0 << 10 << "-11.0" << int(V::Deviation);
    // 985 against 1000 is 15.0 short, which is 1.5 % and within 10.
    QTest::newRow("1.5 % short") << 985.0 << 1000.0 << 10 << "-15.0" << int(V::Within);
    // The difference is rounded to one decimal before it is judged: 10.04 becomes 10.0, which is
    // 10 % and within, and 10.06 becomes 10.1, which is above 10 %.
    QTest::newRow("judged as shown, rounded down") << 110.04 << 100.0 << 10 << "10.0" << int(V::Within);
    QTest::newRow("judged as shown, rounded up") << 110.06 << 100.0 << 10 << "10.1" << int(V::Deviation);
    // With a total of 0 no percentage can be formed, so the verdict is NoTotal and the text shows
    // the canton sum.
    QTest::newRow("no pipeline total") << 25.0 << 0.0 << 10 << "25.0" << int(V::NoTotal);
    QTest::newRow("neither") << 0.0 << 0.0 << 10 << "0.0" << int(V::NoTotal);
    QTest::newRow("tolerance 0, equal") << 100.0 << 100.0 << 0 << "0.0" << int(V::Within);
    QTest::newRow("tolerance 0, 0.1 off") << 100.1 << 100.0 << 0 << "0.1" << int(V::Deviation);
    QTest::newRow("no cantons") << 0.0 << 42.5 << 10 << "-42.5" << int(V::Deviation);
}

void CantonDamageRulesTest::cantonDifference()
{
    QFETCH(double, cantonSum);
    QFETCH(double, total);
    QFETCH(int, tolerance);
    QFETCH(QString, text);
    QFETCH(int, verdict);
    const CantonDifference::Result r = CantonDifference::Compare(cantonSum, total, tolerance);
    QCOMPARE(r.text, text);
    QCOMPARE(int(r.verdict), verdict);
    // The array is indexed by the verdict's int value, so the test expects the order NoTotal,
    // Within, Deviation.
    const QColor colours[] = {TitleColor, MatchColor, DeviationColor};
    QCOMPARE(CantonDifference::ColorOf(r.verdict), colours[verdict]);
}

void CantonDamageRulesTest::cantonDifferenceTolerance()
{
    // A tolerance that is empty, not a number or not a whole number falls back to 10, while "0" is
    // kept as 0.
    QCOMPARE(CantonDifference::Tolerance(""), 10);
    QCOMPARE(CantonDifference::Tolerance("zehn"), 10);
    QCOMPARE(CantonDifference::Tolerance("7.5"), 10);
    QCOMPARE(CantonDifference::Tolerance("0"), 0);
    QCOMPARE(CantonDifference::Tolerance("15"), 15);
    // The sums of the canton lengths read "," as "." and skip what is no number.
    const ListRows rows{cantonRow("01", {"60,5", "1"}), cantonRow("02", {"abc", "2"}), cantonRow("03", {"49.5", ""})};
    // Column 2 adds 60.5 and 49.5 and skips "abc", which gives 110; column 3 adds 1 and 2 and
    // skips the empty cell, which gives 3.
    QCOMPARE(CantonDifference::CantonSum(rows, 2), 110.0);
    QCOMPARE(CantonDifference::CantonSum(rows, 3), 3.0);
}

// Runs the tests without creating an application object, which fits the rules being tested without
// a window.
QTEST_APPLESS_MAIN(CantonDamageRulesTest)
#include "tst_canton_damage_rules.moc"
