// The rules of the submission page without a window: the twenty upload steps,
// the progress positions, the time stamp and remarks, the seven cost-tool
// figures and their clipboard text, the guide and portal addresses, and the
// placement of a printed page.
#include "outputs/rules/CostToolFigures.h"
#include "outputs/rules/GuideAddresses.h"
#include "outputs/rules/PrintLayout.h"
#include "outputs/rules/SubmissionRules.h"

#include <QTest>

// Qt Test class: QTEST_MAIN runs each private slot as a test function, and a slot ending in _data
// supplies the table rows that the slot of the same name without the suffix reads with QFETCH.
class OutputRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void submissionSteps();
    void submissionProgress();
    void timeStampAndRemarks_data();
    void timeStampAndRemarks();
    void costToolFigures_data();
    void costToolFigures();
    void clipboardLines();
    void guideAndPortalAddresses();
    void printedWindowRect_data();
    void printedWindowRect();
};

// The first of the 20 steps uploads master data and has no prefixes. Each later step carries
// prefixes, compared in order after joining them with '+'. Only the fourth step carries two
// prefixes, F1 and F2.
void OutputRulesTest::submissionSteps()
{
    const QVector<UploadStep> steps = SubmissionSteps();
    QCOMPARE(steps.size(), 20);
    QVERIFY(steps.first().masterData);
    QVERIFY(steps.first().prefixes.isEmpty());
    QStringList prefixes;
    // mid(1) skips the master-data step, so the expected list has 19 entries.
    for (const UploadStep &s : steps.mid(1)) {
        QVERIFY(!s.masterData);
        prefixes.append(s.prefixes.join(QLatin1Char('+')));
    }
    QCOMPARE(prefixes, (QStringList{"F0",    "F3",    "F1+F2", "F83010", "F83011", "F83012", "F6101",
                                    "F6102", "F6103", "F6201", "F6202",  "F6203",  "F7101",  "F7102",
                                    "F7103", "F7201", "F7202", "F7203",  "F9"}));
}

// The expected positions fit done × 100 / total for 20 steps: done 1 gives 5, done 19 gives 95 and
// done 20 gives 100.
void OutputRulesTest::submissionProgress()
{
    QList<int> positions;
    for (int done = 1; done <= 20; ++done)
        positions.append(SubmissionProgress(done, 20));
    QCOMPARE(positions.first(), 5);
    QCOMPARE(positions.at(18), 95);
    QCOMPARE(positions.last(), 100);
    // Each position must be strictly larger than the one before, so no two steps may report the
    // same position.
    for (int i = 1; i < positions.size(); ++i)
        QVERIFY(positions[i] > positions[i - 1]);
    QCOMPARE(SubmissionProgressAtRest, 10);
}

void OutputRulesTest::timeStampAndRemarks_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("web");
    QTest::addColumn<QString>("stamp");
    // Seconds are cut off, not rounded: 09:05:59 stays 09:05.
    QTest::newRow("desktop") << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 59)) << false << "2025-03-07 09:05";
    // A web submission gets the same stamp followed by " (web)".
    QTest::newRow("remote browser") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << true << "2025-12-31 23:59 (web)";
}

void OutputRulesTest::timeStampAndRemarks()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, web);
    QFETCH(QString, stamp);
    QCOMPARE(SubmissionTimeStamp(time, web), stamp);
    // A remark pasted over several lines is stored on one.
    QCOMPARE(OneLineRemark(QStringLiteral("  Netz Nord\r\nerneuert\nseit Mai\r\n")), QStringLiteral("Netz Nord erneuert seit Mai"));
    // Blanks and line breaks at both ends are dropped, and each inner CRLF or LF becomes one
    // blank. A remark made only of a line break therefore ends up empty.
    QCOMPARE(OneLineRemark(QStringLiteral("\n")), QString());
}

void OutputRulesTest::costToolFigures_data()
{
    QTest::addColumn<QStringList>("delivery"); // energy, own use, renewables, end users
    QTest::addColumn<QStringList>("pipeSums"); // connection, distribution
    QTest::addColumn<QStringList>("volumes");
    QTest::addColumn<QStringList>("figures");
    // Energy 100 plus own use 2.3 gives 102.3. Renewables 4.25 appear with one decimal as 4.3. The
    // end-user count and both pipe sums pass through as typed. Two volumes give the count 2 and
    // the sum 48000.0 + 6500.5 = 54500.5.
    QTest::newRow("energy plus own use")
        << QStringList{"100", "2.3", "4.25", "1520"} << QStringList{"120.5", "310.0"} << QStringList{"48000.0", "6500.5"}
        << QStringList{"102.3", "4.3", "1520", "120.5", "310.0", "2", "54500.5"};
    // Empty own use and renewables count as 0, giving 420.5 and 0.0. Empty pipe sums stay empty.
    // No volumes give the count 0 and the sum 0.0.
    QTest::newRow("empty own use counts 0")
        << QStringList{"420.5", "", "", "7"} << QStringList{"", ""} << QStringList{}
        << QStringList{"420.5", "0.0", "7", "", "", "0", "0.0"};
    // All three volume entries are counted, including the empty one and "abc". Only "10" adds to
    // the sum. The pipe sum "-" is passed through unchanged.
    QTest::newRow("count shown as typed")
        << QStringList{"", "", "", "007"} << QStringList{"1.0", "-"} << QStringList{"", "abc", "10"}
        << QStringList{"0.0", "0.0", "007", "1.0", "-", "3", "10.0"};
    // Negative numbers keep their sign: -5 + 2 gives -3.0 and -1 gives -1.0. An empty count stays
    // empty.
    QTest::newRow("no absolute value")
        << QStringList{"-5", "2", "-1", ""} << QStringList{"0.0", "0.0"} << QStringList{"-20"}
        << QStringList{"-3.0", "-1.0", "", "0.0", "0.0", "1", "-20.0"};
}

// The data row's lists are copied by position into CostToolInputs, so each table row must hold
// four delivery cells and two pipe sums.
void OutputRulesTest::costToolFigures()
{
    QFETCH(QStringList, delivery);
    QFETCH(QStringList, pipeSums);
    QFETCH(QStringList, volumes);
    QFETCH(QStringList, figures);
    CostToolInputs in;
    in.energyToEndUsers = delivery[0];
    in.ownUse = delivery[1];
    in.renewableGases = delivery[2];
    in.endUserCount = delivery[3];
    in.connectionLinesKm = pipeSums[0];
    in.distributionLinesKm = pipeSums[1];
    in.storageVolumes = volumes;
    QCOMPARE(CostToolFigures(in), figures);
}

// Each cell is followed by CRLF, the last one included. A cell with a tab, a line feed or a quote
// is wrapped in quotes, and an inner quote is doubled. The LF inside "zwei\nZeilen" is not a CRLF,
// so seven cells give exactly seven CRLFs.
void OutputRulesTest::clipboardLines()
{
    const QString text = CellsAsClipboardLines({"102.3", "0.0", "007", "", "a\tb", "zwei\nZeilen", "x\"y"});
    QCOMPARE(text, QStringLiteral("102.3\r\n0.0\r\n007\r\n\r\n\"a\tb\"\r\n\"zwei\nZeilen\"\r\n\"x\"\"y\"\r\n"));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 7);
    QCOMPARE(CellsAsClipboardLines({"1 000"}), QStringLiteral("1 000\r\n")); // a blank needs no quotes
}

// Buttons 0 to 7 map to the key with the same digit, and button 9 maps to UrlWegleitung8. The
// portal address joins base, hash and "year=" plus the year with no separator, so an empty base
// and hash leave only "year=2025".
void OutputRulesTest::guideAndPortalAddresses()
{
    QStringList keys;
    for (int button : {0, 1, 2, 3, 4, 5, 6, 7, 9})
        keys.append(GuideConfigKey(button));
    QCOMPARE(keys, (QStringList{"UrlWegleitung0", "UrlWegleitung1", "UrlWegleitung2", "UrlWegleitung3", "UrlWegleitung4",
                                "UrlWegleitung5", "UrlWegleitung6", "UrlWegleitung7", "UrlWegleitung8"}));
    QCOMPARE(PortalAddress("https://stat.example/auswertung.php?k=", "0123abcd", "2023"),
             QStringLiteral("https://stat.example/auswertung.php?k=0123abcdyear=2023"));
    QCOMPARE(PortalAddress(QString(), QString(), "2025"), QStringLiteral("year=2025"));
}

// Sizes scale by printer dpi / screen ppi. At 600/96, 1000 px gives 6250 and 567 px gives 3543.75,
// cut to 3543. The offset is half an inch across (300) and one inch down (600). The "unequal
// resolutions" row scales each axis by its own dpi: 1016 × 300 / 120 = 2540 and 606 × 600 / 120 =
// 3030. A screen resolution of 0 gives an empty QRect.
void OutputRulesTest::printedWindowRect_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("600 dpi printer, 96 ppi screen") << QSize(1000, 567) << 600 << 600 << 96 << QRect(300, 600, 6250, 3543);
    QTest::newRow("PDF at 1200 dpi") << QSize(1000, 567) << 1200 << 1200 << 96 << QRect(600, 1200, 12500, 7087);
    QTest::newRow("unequal resolutions") << QSize(1016, 606) << 300 << 600 << 120 << QRect(150, 600, 2540, 3030);
    QTest::newRow("no screen resolution") << QSize(1000, 567) << 600 << 600 << 0 << QRect();
}

void OutputRulesTest::printedWindowRect()
{
    QFETCH(QSize, window);
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(int, screenDpi);
    QFETCH(QRect, rect);
    QCOMPARE(PrintedWindowRect(window, dpiX, dpiY, screenDpi), rect);
}

QTEST_MAIN(OutputRulesTest)
#include "tst_output_rules.moc"
