// Pure rules of the server communication: URL encoding, the system proxy
// list, the upload bodies, the reading of the login answers and the
// historical addresses.
#include "server/rules/SurveyDataAnswers.h"
#include "server/rules/LoginAnswers.h"
#include "server/rules/ProxyList.h"
#include "server/rules/UploadBodies.h"
#include "server/rules/UrlEncode.h"
#include "tables/SurveyTables.h"

#include <QTest>

// Qt Test case for the pure server rules. Each slot with a _data partner runs once per row that
// the partner adds; the other slots run once. Nothing here opens a connection or builds a window.
class TestServerRules : public QObject
{
    Q_OBJECT
private slots:
    void urlEncode_data();
    void urlEncode();
    void systemProxy_data();
    void systemProxy();
    void masterDataBody();
    void answerBody();
    void answerSelection();
    void placeholders();
    void keyedRowsFromAnswer();
    void masterDataAnswer();
    void answerValues();
    void accessYears_data();
    void accessYears();
    void language_data();
    void language();
};

// The rows pin the encoding. Letters, digits and the characters *-.@_ stay as they are, and a
// blank becomes "+". Every other character goes out as its UTF-8 bytes, each written as "%" and
// two upper-case hex digits. Example: "a b;c" gives "a", "+", "b", "%3B", "c", that is "a+b%3Bc".
void TestServerRules::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("space and semicolon") << "a b;c" << "a+b%3Bc";
    QTest::newRow("kept characters") << "AZaz09*-.@_" << "AZaz09*-.@_";
    QTest::newRow("line break") << "\r\n" << "%0D%0A";
    QTest::newRow("umlaut as UTF-8") << "ä" << "%C3%A4";
    // "~" is escaped as well, so it is not one of the kept characters.
    QTest::newRow("tilde") << "~" << "%7E";
    // The characters that carry form syntax are escaped, so a value can never add a field or split
    // one.
    QTest::newRow("form syntax") << "+%&=" << "%2B%25%26%3D";
    // One character of three UTF-8 bytes gives three escapes, so the output is nine characters
    // long.
    QTest::newRow("three-byte character") << "’" << "%E2%80%99";
    // Empty input gives empty output, not an error.
    QTest::newRow("empty") << "" << "";
}

void TestServerRules::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    // QCOMPARE on QString is exact, so the case of the hex digits counts as well.
    QCOMPARE(UrlEncode(text), encoded);
}

// Each row gives a system proxy list and the URL scheme in use. It also gives the host and port
// that ParseSystemProxyList must put into the proxy edits. Per-protocol entries "name=host:port"
// are chosen by the scheme. A single unnamed entry serves both schemes. A scheme written before an
// entry is dropped, whatever its case. Entries are split at ";" or at a blank.
void TestServerRules::systemProxy_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host"); // "-" leaves the edit as it is
    QTest::addColumn<QString>("port");
    const QString https = QStringLiteral("https://");
    const QString http = QStringLiteral("http://");
    const QString both = QStringLiteral("http=a.example:8080;https=b.example:8443");
    // "both" holds one entry per protocol: https picks b.example:8443 and http picks
    // a.example:8080.
    QTest::newRow("per protocol, https") << both << https << "b.example" << "8443";
    QTest::newRow("per protocol, http") << both << http << "a.example" << "8080";
    QTest::newRow("single, https") << "proxy.local:3128" << https << "proxy.local" << "3128";
    QTest::newRow("single, http") << "proxy.local:3128" << http << "proxy.local" << "3128";
    QTest::newRow("single with scheme") << "http://proxy.local:3128" << https << "proxy.local" << "3128";
    QTest::newRow("scheme in capitals") << "HTTPS://proxy.local:3128" << http << "proxy.local" << "3128";
    // A per-protocol list without an https entry does not fall back to the http entry; both edits
    // stay untouched.
    QTest::newRow("only http entry, https") << "http=a.example:8080" << https << "-" << "-";
    // An entry without a port sets the host only, and the port edit keeps what it holds.
    QTest::newRow("entry without port") << "http=a.example;https=b.example" << https << "b.example" << "-";
    QTest::newRow("single without port") << "proxy.local" << http << "proxy.local" << "-";
    QTest::newRow("blank separated entries") << "http=a:1 https=b:2" << https << "b" << "2";
    QTest::newRow("scheme inside entries") << "https=https://b:8443;http=http://a:80" << https << "b" << "8443";
    QTest::newRow("other protocols first") << "ftp=f:21;socks=s:1080;http=a:80" << http << "a" << "80";
    // Two unnamed entries are not a single entry, so nothing is taken, whichever separator stands
    // between them.
    QTest::newRow("unnamed entries") << "a:1 b:2" << http << "-" << "-";
    QTest::newRow("unnamed entries, semicolon") << "a:1;b:2" << http << "-" << "-";
    QTest::newRow("empty list") << "" << http << "-" << "-";
    // The port is cut to its first 10 characters: "123456789012" becomes "1234567890".
    QTest::newRow("port cut to 10 characters") << "p:123456789012" << http << "p" << "1234567890";
    // IPv6 hosts in brackets are taken whole; the first ":" rule stays for
    // everything else.
    QTest::newRow("IPv6 from the environment") << "http=[::1]:3128" << http << "::1" << "3128";
    // Inside brackets the colons do not split host and port. The brackets are not part of the host
    // that is taken.
    QTest::newRow("IPv6, per protocol") << "http=[fe80::1]:80;https=[2001:db8::5]:8443" << https << "2001:db8::5"
                                        << "8443";
    QTest::newRow("IPv6 single with scheme") << "http://[::1]:3128" << https << "::1" << "3128";
    QTest::newRow("IPv6 without port") << "[::1]" << http << "::1" << "-";
    // Without a closing bracket the bracket rule does not apply. The text splits at its first
    // colon, into host "[" and port ":1:3128".
    QTest::newRow("unclosed bracket: first colon") << "[::1:3128" << http << "[" << ":1:3128";
}

void TestServerRules::systemProxy()
{
    QFETCH(QString, list);
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(QString, port);
    // ParseSystemProxyList returns optionals. An empty one means the edit is left alone.
    const ProxyEditChange change = ParseSystemProxyList(list, scheme);
    // Each empty optional is turned into "-", so one string column can express both a value and
    // "leave as is".
    QCOMPARE(change.host.value_or(QStringLiteral("-")), host);
    QCOMPARE(change.port.value_or(QStringLiteral("-")), port);
}

// MasterDataCsv writes two lines. The first is "U-Nummer;" followed by the U-numbers that are
// sent, and the second is "Wert;" followed by their values. Fixed rows are left out. A value that
// holds ";" or quotes is quoted, with its inner quotes doubled, and a line break becomes a blank.
void TestServerRules::masterDataBody()
{
    SurveyTables t;
    KeyedTable &u = t.unummern();
    t.SetUValue(QStringLiteral("U01010000"), QStringLiteral("1000101")); // fixed row: not sent
    t.SetUValue(QStringLiteral("U01020000"), QStringLiteral("Gasnetz Neuland AG"));
    // Cells edited on the Debug page are not cleaned by the setters.
    u.setCell(1, u.findRow(QStringLiteral("U01050000")), QStringLiteral("Netz \"Ost\"; Nord"));
    // Written straight into column 1, so the CSV writer itself has to turn CR LF into a single
    // blank: "Zeile 1\r\nZeile 2" goes out as "Zeile 1 Zeile 2".
    u.setCell(1, u.findRow(QStringLiteral("U01060000")), QStringLiteral("Zeile 1\r\nZeile 2"));

    // These are the 21 U-numbers sent in normal mode, in table order.
    const QString numbers = QStringLiteral(
        "U01020000;U01050000;U01060000;U01070000;U01080000;U01090000;U01100000;U01110000;U01120000;U01130000;"
        "U01180000;U01190000;U01200000;U01210000;U01220000;U01230000;U01250000;U01270000;U01280000;U01290000;"
        "U01300000");
    // The header line has no trailing ";". The value line has 3 filled values and then 18 ";" for
    // the 18 empty ones, so it also has 21 fields after "Wert".
    const QString expected = QStringLiteral("U-Nummer;") + numbers
                             + QStringLiteral("\r\nWert;Gasnetz Neuland AG;\"Netz \"\"Ost\"\"; Nord\";Zeile 1 Zeile 2")
                             + QString(18, QLatin1Char(';'));
    QCOMPARE(MasterDataCsv(u), expected);

    // Admin mode: from row 4 on, so three more U-numbers go out.
    u.setFixedRows(SurveyTables::UFixedRowsAdmin);
    // The three extra numbers come first and have no values, hence the three empty fields before
    // the first filled value.
    QVERIFY(MasterDataCsv(u).startsWith(QStringLiteral("U-Nummer;U01170000;U01240000;U01260000;") + numbers
                                        + QStringLiteral("\r\nWert;;;;Gasnetz")));

    // FormBody gives the field name, "=" and the URL-encoded text as bytes: ";" becomes %3B, CR LF
    // becomes %0D%0A and a blank becomes "+".
    QCOMPARE(FormBody(QStringLiteral("stammdaten"), QStringLiteral("U-Nummer;U1\r\nWert;x y")),
             QByteArray("stammdaten=U-Nummer%3BU1%0D%0AWert%3Bx+y"));
}

void TestServerRules::answerBody()
{
    SurveyTables t;
    t.SetFValue(QStringLiteral("F99010211"), QStringLiteral("Grüße aus\r\nZürich"), ColAktuell);
    // A prefix that equals a full F-number selects just that row. The last argument false sends
    // every row under the prefix, changed or not.
    const AnswerUpload upload =
        SelectAnswers(t.fnummern(), QStringLiteral("F99010211"), QStringLiteral("2025"), QStringLiteral("1000101"), false);
    // The answer CSV has the columns year, user number, F-number and answer. Every line ends in CR
    // LF, the last one included, and the stored line break was sent as a blank.
    QCOMPARE(FormBody(QStringLiteral("f-nummern"), upload.csv),
             QByteArray("f-nummern=jahr%3Bbenutzernummer%3Bfnummer%3Bantwort%0D%0A"
                        "2025%3B1000101%3BF99010211%3BGr%C3%BC%C3%9Fe+aus+Z%C3%BCrich%0D%0A"));
    QCOMPARE(upload.sent.size(), 1);
    // sent holds the value as it went out, flattened, not the raw cell.
    QCOMPARE(upload.sent.first().value, QStringLiteral("Grüße aus Zürich"));
}

void TestServerRules::answerSelection()
{
    SurveyTables t;
    KeyedTable &f = t.fnummern();
    const QString year = QStringLiteral("2025");
    const QString user = QStringLiteral("1000101");

    // Every row under the prefix, empty answers included, in table order.
    t.SetFValue(QStringLiteral("F01020402"), QStringLiteral("12.50"), ColAktuell);
    AnswerUpload all = SelectAnswers(f, QStringLiteral("F0102"), year, user, false);
    // 12 rows of the F-number table lie under "F0102"; the empty ones count too.
    QCOMPARE(all.sent.size(), 12);
    QStringList lines = all.csv.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 14); // header, 12 answers, nothing after the last CR LF
    // An empty answer still goes out, with nothing after its last ";".
    QCOMPARE(lines.at(1), QStringLiteral("2025;1000101;F01020401;"));
    QCOMPARE(lines.at(2), QStringLiteral("2025;1000101;F01020402;12.50"));
    QCOMPARE(lines.last(), QString());

    // Only changed ones: "Aktuell" differs from "Server".
    t.SetFValue(QStringLiteral("F01020402"), QStringLiteral("12.50"), ColServer);
    t.SetFValue(QStringLiteral("F01020503"), QStringLiteral("7"), ColAktuell);
    t.SetFValue(QStringLiteral("F01020504"), QStringLiteral("8"), ColServer); // cleared answer: changed too
    AnswerUpload changed = SelectAnswers(f, QStringLiteral("F0102"), year, user, true);
    QCOMPARE(changed.csv, QStringLiteral("jahr;benutzernummer;fnummer;antwort\r\n"
                                         "2025;1000101;F01020503;7\r\n"
                                         "2025;1000101;F01020504;\r\n"));
    QCOMPARE(changed.sent.size(), 2);
    // sent keeps each row's table index, in table order, so the caller can mark exactly those rows
    // afterwards.
    QCOMPARE(changed.sent.at(0).row, f.findRow(QStringLiteral("F01020503")));

    // Nothing changed: nothing selected, only the header.
    AnswerUpload none = SelectAnswers(f, QStringLiteral("F3101"), year, user, true);
    // The CSV still holds its header line; only sent is empty.
    QVERIFY(none.sent.isEmpty());

    // "F1" covers F11, F12 and F14; "F" the whole table.
    QCOMPARE(SelectAnswers(f, QStringLiteral("F1"), year, user, false).sent.size(), 63);
    // The whole table has 2623 answer rows. With its header row this is the row count of 2624 that
    // the start-up tests expect.
    QCOMPARE(SelectAnswers(f, QStringLiteral("F"), year, user, false).sent.size(), 2623);
    // The prefix is case-sensitive.
    QVERIFY(SelectAnswers(f, QStringLiteral("f0102"), year, user, false).sent.isEmpty());

    // A line break in an answer is already sent as a blank: once the server
    // holds that, the answer counts as unchanged.
    t.SetFValue(QStringLiteral("F99010211"), QStringLiteral("a\nb"), ColAktuell);
    // The Server cell is written directly with the flattened text. The row then counts as
    // unchanged, so the comparison uses the flattened Aktuell value and not the raw cell.
    f.setCell(ColServer, f.findRow(QStringLiteral("F99010211")), QStringLiteral("a b"));
    QVERIFY(SelectAnswers(f, QStringLiteral("F99010211"), year, user, true).sent.isEmpty());
}

void TestServerRules::placeholders()
{
    // Every exact, case-sensitive occurrence of the placeholder is replaced; "Config_vorjahr"
    // stays. PreviousYearText("2019") gives "2018", so both lower-case occurrences become 2018.
    const QString vorjahr = QStringLiteral("h/werte.php?jahr=config_vorjahr&von=config_vorjahr&x=Config_vorjahr&key=");
    QCOMPARE(ReplaceUrlPlaceholder(vorjahr, QStringLiteral("config_vorjahr"), PreviousYearText(QStringLiteral("2019"))),
             QStringLiteral("h/werte.php?jahr=2018&von=2018&x=Config_vorjahr&key="));
    QCOMPARE(ReplaceUrlPlaceholder(QStringLiteral("h/upload_werte.php?jahr=config_aktuell&key="),
                                   QStringLiteral("config_aktuell"), QStringLiteral("2019")),
             QStringLiteral("h/upload_werte.php?jahr=2019&key="));
    // Text that is not a year yields "-1" rather than an error.
    QCOMPARE(PreviousYearText(QStringLiteral("kein Jahr")), QStringLiteral("-1"));
}

void TestServerRules::keyedRowsFromAnswer()
{
    // Line k is row k; line 0 the header row; a short line an empty row.
    const QVector<QStringList> rows =
        KeyedRowsFromAnswer(QStringLiteral("id;Wert\r\nVersionMin;1300;Rest\nnur_ein_Feld\r\"a;b\";\"x;y\"\r\n"), 2);
    // The final CR LF does not start a fifth row.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QStringList{"id", "Wert"}));
    QCOMPARE(rows.at(1), (QStringList{"VersionMin", "1300"}));
    QCOMPARE(rows.at(2), QStringList());
    QCOMPARE(rows.at(3), (QStringList{"a;b", "x;y"}));
}

void TestServerRules::masterDataAnswer()
{
    // A rejection is an answer that starts with lower-case "wrong" at its very first character;
    // what follows it does not matter.
    QVERIFY(IsLoginRejection(QStringLiteral("wrong")));
    QVERIFY(IsLoginRejection(QStringLiteral("wrong password\r\nU01010000\r\n1")));
    QVERIFY(!IsLoginRejection(QStringLiteral("Wrong")));
    QVERIFY(!IsLoginRejection(QStringLiteral(" wrong")));

    using Pairs = QVector<QPair<QString, QString>>;
    // The first line holds the U-numbers and the second their values. A pair with an empty value
    // (U01020000) or a missing field (U01040000) is left out, and quoted values are unquoted.
    QCOMPARE(MasterDataValues(QStringLiteral("U01010000;U01020000;U01030000;U01040000\r\n1000101;;\"A;B\"\r\n")),
             (Pairs{{"U01010000", "1000101"}, {"U01030000", "A;B"}}));
    // A header without a value line, or no answer at all, gives no pairs.
    QCOMPARE(MasterDataValues(QStringLiteral("U01010000;U01020000")), Pairs());
    QCOMPARE(MasterDataValues(QString()), Pairs());
}

void TestServerRules::answerValues()
{
    using Pairs = QVector<QPair<QString, QString>>;
    const QString answer = QStringLiteral("jahr;benutzernummer;fnummer;antwort\r\n"
                                          "2024;1000101;F01020401;420.5;ignored\r\n"
                                          "2024;1000101;F01020402;\r\n"
                                          "2024;1000101;F01020403\r\n"
                                          "2024;1000101;F99010211;\"Text; mit Semikolon\"\n");
    // The pairs are the third and fourth fields, starting with the header line. Fields after the
    // fourth are ignored. A line with an empty answer or with only three fields is skipped. A
    // quoted answer keeps its ";". The last line's lone LF ends it like CR LF.
    QCOMPARE(AnswerValues(answer), (Pairs{{"fnummer", "antwort"},
                                          {"F01020401", "420.5"},
                                          {"F99010211", "Text; mit Semikolon"}}));

    // Readable: values, only the header, nothing. Not readable: an error page
    // or noise without a single line of four fields.
    QVERIFY(IsReadableValuesAnswer(answer));
    QVERIFY(IsReadableValuesAnswer(QStringLiteral("jahr;benutzernummer;fnummer;antwort\r\n")));
    QVERIFY(IsReadableValuesAnswer(QStringLiteral(" \r\n\r\n")));
    QVERIFY(IsReadableValuesAnswer(QString()));
    QVERIFY(!IsReadableValuesAnswer(QStringLiteral("<html><body>502 Bad Gateway</body></html>")));
    // "Fehler;bitte;" has three fields and "spaeter" one, so no line has the four fields required.
    QVERIFY(!IsReadableValuesAnswer(QStringLiteral("Fehler;bitte;\r\nspaeter")));
}

// AccessRefused takes the first and last year of access as text and the survey year. Access is
// refused when the first year is empty, 0, not a number or after the survey year. It is also
// refused when the last year is neither empty nor 0 and is not a number or lies before the survey
// year. Both bounds are inclusive.
void TestServerRules::accessYears_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("refused");
    // A last year of "0", like an empty one, means the access has no end.
    QTest::newRow("open end") << "2015" << "0" << 2024 << false;
    QTest::newRow("empty end") << "2015" << "" << 2024 << false;
    QTest::newRow("ended before") << "2015" << "2020" << 2024 << true;
    QTest::newRow("last year itself") << "2015" << "2024" << 2024 << false;
    QTest::newRow("first year itself") << "2024" << "0" << 2024 << false;
    QTest::newRow("starts later") << "2025" << "0" << 2024 << true;
    QTest::newRow("no first year") << "" << "0" << 2024 << true;
    QTest::newRow("first year 0") << "0" << "0" << 2024 << true;
    QTest::newRow("first year not a number") << "abc" << "0" << 2024 << true;
    QTest::newRow("last year not a number") << "2015" << "abc" << 2024 << true;
}

void TestServerRules::accessYears()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, year);
    QFETCH(bool, refused);
    // AccessRefused returns a bool, compared directly with the row's expectation.
    QCOMPARE(AccessRefused(first, last, year), refused);
}

// ChooseLanguage maps the U01250000 value to a language number with fallbacks. A 3 needs the
// Italian texts, else it gives 2 when French exists, else 1. A 2 needs French, else 1. Every other
// value gives 1.
void TestServerRules::language_data()
{
    QTest::addColumn<QString>("u01250000");
    QTest::addColumn<bool>("fr");
    QTest::addColumn<bool>("it");
    QTest::addColumn<int>("language");
    QTest::newRow("Italian available") << "3" << true << true << 3;
    QTest::newRow("Italian missing") << "3" << true << false << 2;
    QTest::newRow("Italian and French missing") << "3" << false << false << 1;
    QTest::newRow("French") << "2" << true << true << 2;
    // Missing French sends 2 to 1, not up to 3, even though Italian is there.
    QTest::newRow("French missing") << "2" << false << true << 1;
    QTest::newRow("empty") << "" << false << false << 1;
    QTest::newRow("not a number") << "fr" << true << true << 1;
    QTest::newRow("out of range") << "4" << true << true << 1;
    // Zero, like 4, lies outside 1 to 3 and falls back to 1.
    QTest::newRow("zero") << "0" << true << true << 1;
}

void TestServerRules::language()
{
    QFETCH(QString, u01250000);
    QFETCH(bool, fr);
    QFETCH(bool, it);
    QFETCH(int, language);
    QCOMPARE(ChooseLanguage(u01250000, fr, it), language);
}

// These rules need no widgets, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestServerRules)
#include "tst_server_rules.moc"
