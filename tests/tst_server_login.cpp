// The login panel against a scripted loopback server: the proxy modes, the
// whole login with what it stores, and faults at every step ending in the
// right message with the panel usable again.
#include "server/HttpSession.h"
#include "server/rules/LoginAnswers.h"
#include "server/ServerSession.h"
#include "support/LoginPanelDriver.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QVariant>

#include "windows/widgets/Tag.h"

namespace {

// The pass phrase that settingsFor puts into the deployment settings.
const QString PassPhrase = QStringLiteral("Test$Phrase2026");

// Builds a configuration answer of key;value lines. The addresses carry host:port without a
// scheme, and the "kurz" line has no separator. The year placeholders in the addresses go out
// unchanged in a normal login; historicalYearAfterCurrentIsLocked shows them replaced with years.
QByteArray configAnswer(const QString &host, const QByteArray &currentYear = "2025")
{
    const QByteArray h = host.toLatin1();
    return "VersionMin;9999\r\n" // line 0: the header row, never looked up
           "VersionMin;1300\r\n"
           "VersionAktuell;1305\r\n"
           "config_aktuell;" + currentYear + "\r\n"
           "UrlStammdaten;" + h + "/stammdaten.php?key=\r\n"
           "UrlTexte;" + h + "/texte.php\r\n"
           "UrlWerteVorjahr;" + h + "/vorjahr.php?jahr=config_vorjahr&von=config_vorjahr&key=\r\n"
           "UrlWerteAktuell;" + h + "/werte.php?jahr=config_aktuell&key=\r\n"
           "kurz\r\n"
           "Toleranz_t08;15\r\n"
           "BauBewKanton13;77\r\n"
           "BetrBewKanton13;88\r\n";
}

// Registers an answer for each login download: configuration, master data, texts, previous-year
// values and saved values. The tests below check for exactly these rows, so changes here must
// follow them.
void serveSurvey(ScriptedHttpServer &s, const QByteArray &currentYear = "2025")
{
    using S = ScriptedHttpServer;
    s.on("/auth_get_config.php", S::ok(configAnswer(s.hostAndPort(), currentYear)));
    // A header row of U-codes, then one row for the user number that the tests log in with.
    s.on("/stammdaten.php", S::ok("U01010000;U01020000;U01250000;U01260000;U01300000\r\n"
                                  "1000101;Gaswerk Test;2;2015;0\r\n"));
    s.on("/texte.php", S::ok("id;Text_DE;Text_FR;Text_IT\r\n"
                             "1;1;1;\r\n"
                             "2040;Werte fehlen;Valeurs manquantes;\r\n"
                             "2045;Eingereicht;Soumis;\r\n"));
    // The previous-year answer of F83011304 is overwritten after login by a canton figure from the
    // configuration (see loginStoresSurvey).
    s.on("/vorjahr.php", S::ok("jahr;benutzernummer;fnummer;antwort\r\n"
                               "2024;1000101;F01020401;40\r\n"
                               "2024;1000101;F83011304;999\r\n"
                               "2024;1000101;F83011305;5\r\n"));
    // F01020402 comes with an empty answer.
    s.on("/werte.php", S::ok("jahr;benutzernummer;fnummer;antwort\r\n"
                             "2025;1000101;F01020401;42\r\n"
                             "2025;1000101;F01020402;\r\n"));
}

// The configuration host is the scripted server's host:port. The web-access host is the name that
// the connection-failure messages expected in these tests carry.
DeploymentSettings settingsFor(const QString &host)
{
    DeploymentSettings s;
    s.setConfigHost(host);
    s.setAuth(QStringLiteral("Ovidor"), PassPhrase);
    s.setWebAccessHost(QStringLiteral("web.zelvo.example"));
    return s;
}

// Clicks 5 px in from the left edge, at mid-height of the button.
void clickRadio(QRadioButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
}

} // namespace

// Most slots build their own ScriptedHttpServer and LoginPanelDriver. init and cleanup only save
// and restore the shared time-outs and drop connections, because faults shortens those time-outs.
class TestServerLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proxyModes();
    void loginStoresSurvey();
    void submittedSurveyMessageAfterPages();
    void historicalYearAfterCurrentIsLocked_data();
    void historicalYearAfterCurrentIsLocked();
    void faults_data();
    void faults();
    void missingAddress_data();
    void missingAddress();
    void legacyBytesAreText();
    void addressesAsConfigured();
    void encryptionFallback_data();
    void encryptionFallback();
    void missingSettingsFile();

private:
    HttpTimeouts saved;
};

void TestServerLogin::init()
{
    // faults changes HttpSession::timeouts() in place, so the values are kept for cleanup.
    saved = HttpSession::timeouts();
}

void TestServerLogin::cleanup()
{
    HttpSession::timeouts() = saved;
    HttpSession::dropConnections();
}

void TestServerLogin::proxyModes()
{
    // Runs once with TLS available and once without. The proxy list has separate http and https
    // entries, and the values detected must match the scheme in use.
    for (const bool tls : {true, false}) {
        // This slot never logs in, so nothing is sent to this address.
        DeploymentSettings s = settingsFor(QStringLiteral("127.0.0.1:1"));
        FakePlatform platform;
        platform.tls = tls;
        platform.proxyList = QStringLiteral("http=a.example:8080;https=b.example:8443");
        ProgramWindows w = ProgramWindows::create(platform, s, {});
        TForm_Main &m = *w.main;
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(m.UrlScheme, tls ? QStringLiteral("https://") : QStringLiteral("http://"));
        QCOMPARE(m.LabeledEdit_Proxy_Host->text(), tls ? QStringLiteral("b.example") : QStringLiteral("a.example"));
        QCOMPARE(m.LabeledEdit_Proxy_Port->text(), tls ? QStringLiteral("8443") : QStringLiteral("8080"));
        // In automatic mode the detected proxy is shown in the fields, but the panel for editing
        // stays hidden.
        QVERIFY(m.Panel_Proxy->isHidden());

        // Manual: the detected values are there to be changed.
        clickRadio(m.RadioButton_Proxy_manuell);
        QVERIFY(m.Panel_Proxy->isVisible());
        QCOMPARE(m.LabeledEdit_Proxy_Host->text(), tls ? QStringLiteral("b.example") : QStringLiteral("a.example"));
        QTest::keyClicks(m.LabeledEdit_Proxy_UserName, QStringLiteral("proxyuser"));
        QTest::keyClicks(m.LabeledEdit_Proxy_Password, QStringLiteral("geheim"));
        m.LabeledEdit_Proxy_Port->setText(QStringLiteral("3128"));

        // Off: no host, no credentials; the port stays.
        clickRadio(m.RadioButton_Proxy_aus);
        QVERIFY(m.Panel_Proxy->isHidden());
        QCOMPARE(m.LabeledEdit_Proxy_Host->text(), QString());
        QCOMPARE(m.LabeledEdit_Proxy_UserName->text(), QString());
        QCOMPARE(m.LabeledEdit_Proxy_Password->text(), QString());
        QCOMPARE(m.LabeledEdit_Proxy_Port->text(), QStringLiteral("3128"));
        // With the proxy off, the request configuration carries no proxy host, even though the
        // port field keeps its text.
        QCOMPARE(m.server().RequestConfig().proxy.host, QString());

        // Automatic again: detected anew.
        clickRadio(m.RadioButton_Proxy_automatisch);
        // Switching back to automatic replaces the manual port 3128 with the detected one.
        QCOMPARE(m.LabeledEdit_Proxy_Host->text(), tls ? QStringLiteral("b.example") : QStringLiteral("a.example"));
        QCOMPARE(m.LabeledEdit_Proxy_Port->text(), tls ? QStringLiteral("8443") : QStringLiteral("8080"));
    }
}

void TestServerLogin::loginStoresSurvey()
{
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    TForm_Main &m = d.main();
    SurveyTables &t = m.tables();

    // Leading and trailing white space around both inputs must be trimmed before use (see the hash
    // check below).
    d.login(QStringLiteral(" 1000101 "), QStringLiteral("geheim\t"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    QCOMPARE(d.platform.messages(), QStringList()); // no version message: line 0 is the header
    // No TLS on this (scripted) computer: the status says so after the check.
    QCOMPARE(d.lastStatus, QStringLiteral("Verbindung wird geprüft...✔\n")
                               + BuiltInMessage::UnencryptedConnection(TlsOutcome::Unavailable)
                                     .replace(QStringLiteral("||"), QStringLiteral("\n"))
                               + QStringLiteral("\n"
                                          "Konfiguration wird geladen...✔\n"
                                          "Stammdaten werden geladen...✔\n"
                                          "Texte/Sprachen werden geladen...✔\n"
                                          "Vorjahreswerte werden geladen...✔\n"
                                          "Bereits gespeicherte Werte werden geladen...✔\n"
                                          "Ovidor wird gestartet..."));
    // Once the pages show, the status memo is hidden and no override cursor is left behind.
    QVERIFY(m.Memo_Status->isHidden());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The digest of the trimmed user name and password, after every user-specific address.
    const QString key = QString::fromLatin1(QCryptographicHash::hash("1000101geheim", QCryptographicHash::Md5).toHex());
    QCOMPARE(m.CredentialHash, key);
    QStringList targets;
    for (const auto &r : server.requests)
        targets.append(QString::fromLatin1(r.target));
    // The configuration is fetched twice, first as the connection check and then as the
    // configuration load. The credential key is appended to addresses ending in "key=", and the
    // texts address gets none.
    QCOMPARE(targets, (QStringList{"/auth_get_config.php", "/auth_get_config.php", "/stammdaten.php?key=" + key,
                                   "/texte.php", "/vorjahr.php?jahr=config_vorjahr&von=config_vorjahr&key=" + key,
                                   "/werte.php?jahr=config_aktuell&key=" + key}));

    // The header row is stored as row 0, yet a lookup of VersionMin finds the later value, not the
    // header's.
    QCOMPARE(t.konfiguration().cell(0, 0), QStringLiteral("VersionMin"));
    QCOMPARE(t.GetConfigValue(QStringLiteral("VersionMin")), QStringLiteral("1300"));
    QCOMPARE(t.GetConfigValue(QStringLiteral("BetrBewKanton13")), QStringLiteral("88")); // after the short line
    QCOMPARE(t.GetUValue(QStringLiteral("U01020000")), QStringLiteral("Gaswerk Test"));
    // The texts answer leads to language index 2, and text 2040 then reads from the third text
    // column.
    QCOMPARE(m.LanguageIndex, 2);
    QCOMPARE(m.T(2040), QStringLiteral("Valeurs manquantes"));
    // The saved value 42 fills both the current and the server column of F01020401.
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColVorjahr), QStringLiteral("40"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColAktuell), QStringLiteral("42"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColServer), QStringLiteral("42"));
    // Tolerance keys resolved; a key missing in the configuration gives nothing.
    QCOMPARE(t.GetFValue(QStringLiteral("F11010101"), 3), QStringLiteral("15"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), 3), QString());
    // Canton reference figures replace the previous-year answers of items 04 and 09.
    QCOMPARE(t.GetFValue(QStringLiteral("F83011304"), ColVorjahr), QStringLiteral("77"));
    QCOMPARE(t.GetFValue(QStringLiteral("F83011309"), ColVorjahr), QStringLiteral("88"));
    QCOMPARE(t.GetFValue(QStringLiteral("F83011305"), ColVorjahr), QStringLiteral("5"));
    // The loading flag must be lowered again once the login has finished.
    QVERIFY(!m.FormsLoading.isRaised());
}

void TestServerLogin::submittedSurveyMessageAfterPages()
{
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    // The mark of a submitted survey, as the completion state shows it.
    d.main().Panel_Abgeschlossen_Ovidor->show();
    bool pagesShownAtMessage = false;
    // Runs when a message box appears and records whether the pages were already showing at that
    // moment, so the message is proven to come after the switch to the pages.
    d.platform.onBox = [&](const FakePlatform::Box &) { pagesShownAtMessage = d.onPages(); };
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QCOMPARE(d.platform.messages(), QStringList{QStringLiteral("Soumis")});
    QVERIFY(pagesShownAtMessage);
}

void TestServerLogin::historicalYearAfterCurrentIsLocked_data()
{
    QTest::addColumn<QByteArray>("currentYear");
    QTest::addColumn<bool>("locked");
    // The historical year chosen below is fixed. The rows set the configuration's current year
    // after it, equal to it and one below it; only the last row locks the save and submit buttons.
    QTest::newRow("past year") << QByteArray("2025") << false;
    QTest::newRow("same year") << QByteArray("2019") << false;
    QTest::newRow("after the current year") << QByteArray("2018") << true;
}

void TestServerLogin::historicalYearAfterCurrentIsLocked()
{
    QFETCH(QByteArray, currentYear);
    QFETCH(bool, locked);
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server, currentYear);
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    TForm_Main &m = d.main();
    const QStringList buttons{"BitBtn_SpeichernFormular1", "BitBtn_SpeichernFormular4", "BitBtn_SpeichernFormular7",
                              "BitBtn_Einreichen"};
    // The buttons are found by object name with findChild, so any widget carrying that name under
    // the main window is checked.
    for (const QString &name : buttons) {
        if (!m.findChild<QWidget *>(name)) // pages not built yet: stand-ins with the same names
            (new QPushButton(m.PageControl1))->setObjectName(name);
    }
    // Choosing a historical year fills the placeholders: the previous-year address gets the chosen
    // year minus one, and the saved-values address gets the chosen year.
    d.chooseHistoricalYear(QStringLiteral("2019"));
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY(d.onPages());
    // Requests are counted from zero in order: two configuration fetches, master data, texts, then
    // previous year at index 4 and saved values at index 5.
    QCOMPARE(server.requests.at(4).path(), QByteArray("/vorjahr.php"));
    QVERIFY(server.requests.at(4).target.startsWith("/vorjahr.php?jahr=2018&von=2018&key="));
    QVERIFY(server.requests.at(5).target.startsWith("/werte.php?jahr=2019&key="));
    for (const QString &name : buttons) {
        QWidget *b = m.findChild<QWidget *>(name);
        QVERIFY2(b, qPrintable(name));
        QCOMPARE(b->isEnabled(), !locked);
    }
}

void TestServerLogin::faults_data()
{
    using S = ScriptedHttpServer;
    QTest::addColumn<QByteArray>("path");
    // For the next requests to path; the last one stays until the server is mended.
    QTest::addColumn<QList<S::Reply>>("replies");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failedLogins");

    // Expected messages go through Shown, the form the platform's message list records.
    const QString connection = Shown(BuiltInMessage::ConnectionFailed(QStringLiteral("web.zelvo.example")));
    const QString loginFailed = Shown(BuiltInMessage::LoginFailed);
    // Content-Length promises 500 bytes but only part of a master-data header follows.
    const QByteArray truncated("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\nU01010000;U0102");
    const S::Reply garbage = S::raw("\x16\x03\x01 nonsense\r\n\r\n");
    const S::Reply ok = S::ok("id;Wert\r\n");

    // The connection check and its retry both time out. This gives the connection message and is
    // not counted as a failed login.
    QTest::newRow("check and retry time out") << QByteArray("/auth_get_config.php") << QList<S::Reply>{S::never()}
                                              << connection << 0;
    QTest::newRow("check answers 500 twice") << QByteArray("/auth_get_config.php") << QList<S::Reply>{S::status(500)}
                                             << connection << 0;
    // The first configuration request, the check, gets a valid answer; the second, the
    // configuration load, gets bytes that are not HTTP.
    QTest::newRow("configuration garbage") << QByteArray("/auth_get_config.php")
                                           << QList<S::Reply>{ok, garbage} << connection << 0;
    // Faults in the master-data step count as one failed login, so the login button's tag becomes
    // 1.
    QTest::newRow("master data truncated") << QByteArray("/stammdaten.php") << QList<S::Reply>{S::raw(truncated)}
                                           << loginFailed << 1;
    QTest::newRow("master data time-out") << QByteArray("/stammdaten.php") << QList<S::Reply>{S::never()}
                                          << loginFailed << 1;
    QTest::newRow("master data rejected") << QByteArray("/stammdaten.php") << QList<S::Reply>{S::ok("wrong")}
                                          << loginFailed << 1;
    // The redirect is not followed, and the texts step ends in the connection message.
    QTest::newRow("texts redirected") << QByteArray("/texte.php")
                                      << QList<S::Reply>{S::status(302, "Location: /texte2.php\r\n")} << connection << 0;
    // Faults in the value downloads show text 2040 from the texts already loaded and do not count
    // as a failed login.
    QTest::newRow("previous year truncated") << QByteArray("/vorjahr.php") << QList<S::Reply>{S::raw(truncated)}
                                             << QStringLiteral("Valeurs manquantes") << 0;
    QTest::newRow("saved values garbage") << QByteArray("/werte.php") << QList<S::Reply>{garbage}
                                          << QStringLiteral("Valeurs manquantes") << 0;
}

void TestServerLogin::faults()
{
    QFETCH(QByteArray, path);
    QFETCH(QList<ScriptedHttpServer::Reply>, replies);
    QFETCH(QString, message);
    QFETCH(int, failedLogins);

    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    // Every reply except the last is registered as a one-time answer, in order.
    for (qsizetype i = 0; i + 1 < replies.size(); ++i)
        server.once(path, replies.at(i));
    // The last reply replaces the normal route from serveSurvey until serveSurvey runs again.
    server.on(path, replies.last());
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    TForm_Main &m = d.main();
    // Short time-outs for the faulty login, so that an unanswered request ends soon.
    HttpSession::timeouts().connectionCheckMs = 800;
    HttpSession::timeouts().downloadMs = 800;
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    HttpSession::timeouts() = saved;

    QCOMPARE(d.platform.messages(), QStringList{message});
    QVERIFY(!d.onPages());
    // The login button's tag counts failed logins.
    QCOMPARE(tagOf(m.BitBtn_Login), failedLogins);
    QVERIFY(m.BitBtn_Login->isEnabled());
    QVERIFY(m.Edit_LoginBenutzername->isEnabled());
    QVERIFY(m.Edit_LoginPasswort->isEnabled());
    QVERIFY(m.GroupBox_Proxy->isEnabled());
    QVERIFY(m.Memo_Status->isHidden());
    // The status memo is emptied as well as hidden, so a retry starts with no old step lines.
    QCOMPARE(m.Memo_Status->toPlainText(), QString());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!m.FormsLoading.isRaised());

    // The server mended, the next click gets through.
    server.clearOnce();
    serveSurvey(server);
    // Clears the recorded messages so the retry's check sees only its own.
    d.platform.clearBoxes();
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    QCOMPARE(m.tables().GetFValue(QStringLiteral("F01020401"), ColAktuell), QStringLiteral("42"));
}

void TestServerLogin::missingAddress_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("requests"); // sent before the step that needs the address
    // The expected count is the number of requests sent before the step that needs the missing
    // address: the configuration twice, then texts after master data, then the previous year
    // before the saved values.
    QTest::newRow("master data") << QByteArray("UrlStammdaten") << 2;
    QTest::newRow("texts") << QByteArray("UrlTexte") << 3;
    QTest::newRow("saved values") << QByteArray("UrlWerteAktuell") << 5;
}

void TestServerLogin::missingAddress()
{
    // A configuration without an address stops the login with a message
    // naming it. It is no failed login, and nothing is asked of
    // "http://<user key>".
    QFETCH(QByteArray, key);
    QFETCH(int, requests);
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    QByteArray config = configAnswer(server.hostAndPort());
    // The search includes the preceding CRLF, so the match is the whole key at the start of a
    // line. It is never at offset 0, because the header row comes first.
    const qsizetype at = config.indexOf("\r\n" + key + ";");
    QVERIFY(at > 0);
    // For a line of length L starting at at+2, the next CRLF lies at at+2+L, so L+2 bytes are
    // removed: the line and its own line break.
    config.remove(at + 2, config.indexOf("\r\n", at + 2) - at);
    server.on("/auth_get_config.php", ScriptedHttpServer::ok(config));
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QCOMPARE(d.platform.messages(), QStringList{Shown(BuiltInMessage::AddressMissing(QString::fromLatin1(key)))});
    QVERIFY(!d.onPages());
    // The step that needs the missing address sends nothing, so the count stops at the requests
    // made before it.
    QCOMPARE(server.requests.size(), requests);
    // A missing address ends the login without adding a failed login.
    QCOMPARE(tagOf(d.main().BitBtn_Login), 0);
    QVERIFY(d.main().BitBtn_Login->isEnabled());
}

void TestServerLogin::legacyBytesAreText()
{
    // Answers that are not UTF-8 are read in the Windows code page: a
    // utility whose record holds one legacy byte logs in as any other.
    using S = ScriptedHttpServer;
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    // Both answers carry single bytes that are not valid UTF-8; the expected values below show how
    // they must read after login.
    server.on("/stammdaten.php", S::ok("U01010000;U01020000;U01090000;U01260000\r\n1000101;Gaz \x93Nord\x94;Z\xfcrich;2015\r\n"));
    server.on("/werte.php", S::ok("jahr;benutzernummer;fnummer;antwort\r\n2025;1000101;F99010203;5 \x80 je m\xb3\r\n"));
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    TForm_Main &m = d.main();
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    // Such bytes are no reason to count a failed login.
    QCOMPARE(tagOf(m.BitBtn_Login), 0);
    QCOMPARE(m.tables().GetUValue(QStringLiteral("U01020000")), QStringLiteral("Gaz “Nord”"));
    QCOMPARE(m.tables().GetUValue(QStringLiteral("U01090000")), QStringLiteral("Zürich"));
    QCOMPARE(m.tables().GetFValue(QStringLiteral("F99010203"), ColAktuell), QStringLiteral("5 € je m³"));
}

void TestServerLogin::addressesAsConfigured()
{
    // Configured addresses go out as they stand: a space, "{" or "|" in
    // them does not stop the request (which would count as a failed login).
    using S = ScriptedHttpServer;
    ScriptedHttpServer server;
    QVERIFY(server.listen());
    serveSurvey(server);
    QByteArray config = configAnswer(server.hostAndPort());
    // Puts a space, "|", "{", "}" and an escaped slash into the master-data address in the
    // configuration.
    config.replace("/stammdaten.php?key=", "/stammdaten.php?art=a b|{c}&x=%2F&key=");
    server.on("/auth_get_config.php", S::ok(config));
    LoginPanelDriver d(settingsFor(server.hostAndPort()));
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    // The space, "|" and braces go out percent-encoded, %2F stays as written, and the credential
    // key follows "key=".
    QCOMPARE(server.requests.at(2).target,
             "/stammdaten.php?art=a%20b%7C%7Bc%7D&x=%2F&key=" + d.main().CredentialHash.toLatin1());
}

void TestServerLogin::encryptionFallback_data()
{
    // tls says whether the platform offers TLS; plainAllowed sets the deployment's fallback to
    // plain HTTP.
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("plainAllowed");
    QTest::addColumn<QString>("message"); // empty: the login gets through
    QTest::addColumn<QString>("note");    // status lines after the connection check
    QTest::newRow("no TLS answer, plain allowed")
        << true << true << QString() << BuiltInMessage::UnencryptedConnection(TlsOutcome::NoTlsAnswer);
    QTest::newRow("no TLS answer, plain not allowed")
        << true << false << Shown(BuiltInMessage::EncryptedConnectionFailed(TlsOutcome::NoTlsAnswer)) << QString();
    QTest::newRow("no TLS here, plain not allowed")
        << false << false << Shown(BuiltInMessage::EncryptedConnectionFailed(TlsOutcome::Unavailable)) << QString();
}

void TestServerLogin::encryptionFallback()
{
    QFETCH(bool, tls);
    QFETCH(bool, plainAllowed);
    QFETCH(QString, message);
    QFETCH(QString, note);
    ScriptedHttpServer server; // plain HTTP only
    QVERIFY(server.listen());
    serveSurvey(server);
    DeploymentSettings s = settingsFor(server.hostAndPort());
    s.setPlainHttpFallback(plainAllowed);
    // The second argument sets whether the platform offers TLS.
    LoginPanelDriver d(s, tls);
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QCOMPARE(d.platform.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(d.onPages(), message.isEmpty());
    // With TLS available, exactly one encrypted attempt reaches this plain-HTTP server before any
    // fallback; without TLS there is none.
    QCOMPARE(server.tlsAttempts, tls ? 1 : 0);
    if (message.isEmpty()) {
        QCOMPARE(d.main().UrlScheme, QStringLiteral("http://"));
        QVERIFY2(d.lastStatus.startsWith(QStringLiteral("Verbindung wird geprüft....✔\n")
                                         + note.replace(QStringLiteral("||"), QStringLiteral("\n"))
                                         + QStringLiteral("\nKonfiguration")),
                 qPrintable(d.lastStatus));
    } else {
        // When the fallback is not allowed, the login stops before any plain request is sent.
        QVERIFY(server.requests.isEmpty()); // nothing went out unencrypted
        QCOMPARE(tagOf(d.main().BitBtn_Login), 0);
        QVERIFY(d.main().BitBtn_Login->isEnabled());
    }
}

void TestServerLogin::missingSettingsFile()
{
    // The settings are loaded from a path that does not exist, and the login must report it by the
    // file name.
    DeploymentSettings s = DeploymentSettings::load({QStringLiteral("/nonexistent/ovidor.ini")});
    LoginPanelDriver d(s);
    d.login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QCOMPARE(d.platform.messages().size(), 1);
    QVERIFY2(d.platform.messages().first().contains(QStringLiteral("ovidor.ini")), qPrintable(d.platform.messages().first()));
    // An empty status shows that the login stops before even the connection check starts.
    QCOMPARE(d.lastStatus, QString()); // no step started
    QVERIFY(d.main().BitBtn_Login->isEnabled());
    QVERIFY(d.main().Edit_LoginBenutzername->isEnabled());
    QCOMPARE(tagOf(d.main().BitBtn_Login), 0);
}

// Uses a full application main, since these tests drive widgets, unlike the GUI-less HTTP test.
QTEST_MAIN(TestServerLogin)
#include "tst_server_login.moc"
