// Uploads against a scripted loopback server: what counts as accepted, the
// marking of the "Server" column, no request without changes, the sending
// panel and the addresses in historical-values mode.
#include "server/HttpSession.h"
#include "server/ServerSession.h"
#include "server/rules/UploadBodies.h"
#include "support/LoginPanelDriver.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// The credential hash set on the main window. The tests expect it after "key=" in every upload
// address.
const QString Key = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

// Each test gets a fresh scripted loopback server from init and its own main window through
// LoginPanelDriver. cleanup restores the HTTP time-outs that a test may shorten.
class TestServerUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void acceptance_data();
    void acceptance();
    void onlySentRowsAreMarked();
    void nothingChangedSendsNothing();
    void panelAndCursorWhileSending();
    void addresses();

private:
    // A window as after a login against `server`, without the login.
    void prepare(LoginPanelDriver &d, bool onlyChanged);
    // The process-wide HTTP time-outs as they were before the test.
    HttpTimeouts saved;
    // Owned per test: created in init and destroyed in cleanup.
    std::unique_ptr<ScriptedHttpServer> server;
};

void TestServerUpload::init()
{
    // The time-outs are saved before any test changes them, because HttpSession::timeouts() is
    // shared by all tests.
    saved = HttpSession::timeouts();
    server = std::make_unique<ScriptedHttpServer>();
    // If listening fails, the test fails here, before it sends anything.
    QVERIFY(server->listen());
}

void TestServerUpload::cleanup()
{
    // Restoring the time-outs keeps a shortened upload time-out from reaching the next test.
    HttpSession::timeouts() = saved;
    // Kept connections are dropped while the server still exists, so none of them outlives it.
    HttpSession::dropConnections();
    server.reset();
}

// Fills the configuration as a login would. It sets the current year 2025, the changed-only
// switch, and both upload addresses on the loopback server with their placeholders. It also sets
// the user number, the key and the scheme.
void TestServerUpload::prepare(LoginPanelDriver &d, bool onlyChanged)
{
    TForm_Main &m = d.main();
    const QString h = server->hostAndPort();
    // replaceAll swaps the whole configuration table; its first row is the header "id;Wert".
    m.tables().konfiguration().replaceAll({{"id", "Wert"},
                                           {"config_aktuell", "2025"},
                                           {"NurAenderungenSpeichern", onlyChanged ? "1" : "0"},
                                           {"UrlUploadStammdaten", h + "/upload_stammdaten.php?jahr=config_aktuell&key="},
                                           {"UrlUploadWerte", h + "/upload_werte.php?jahr=config_aktuell&key="}});
    // The user number that every expected answer line carries.
    m.tables().SetUValue(QStringLiteral("U01010000"), QStringLiteral("1000101"));
    m.CredentialHash = Key;
    // The scripted server speaks plain HTTP, so the scheme is set directly and no TLS answer is
    // involved.
    m.UrlScheme = QStringLiteral("http://");
}

DeploymentSettings uploadSettings()
{
    DeploymentSettings s;
    s.setConfigHost(QStringLiteral("127.0.0.1:1"));
    s.setAuth(QStringLiteral("Ovidor"), QStringLiteral("Test$Phrase2026"));
    return s;
}

// Only an HTTP 200 whose complete body starts with lower-case "ok" counts as accepted. Other case,
// a leading blank, another status, a redirect, no answer, an unreadable reply or a body shorter
// than its Content-Length all fail.
void TestServerUpload::acceptance_data()
{
    using S = ScriptedHttpServer;
    QTest::addColumn<S::Reply>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ok") << S::ok("ok") << true;
    QTest::newRow("ok and more") << S::ok("ok, 12 Werte gespeichert") << true;
    QTest::newRow("OK in capitals") << S::ok("OK") << false;
    QTest::newRow("blank before ok") << S::ok(" ok") << false;
    QTest::newRow("refusal text") << S::ok("fehler: Zeile 2") << false;
    QTest::newRow("empty answer") << S::ok("") << false;
    // The body reads "ok", yet the 500 status alone makes it fail.
    QTest::newRow("status 500 with ok") << S::raw("HTTP/1.1 500 Error\r\nContent-Length: 2\r\n\r\nok") << false;
    QTest::newRow("redirect") << S::status(302, "Location: /upload_werte.php\r\n") << false;
    QTest::newRow("no answer") << S::never() << false;
    QTest::newRow("garbage") << S::raw("\x16\x03 garbage\r\n\r\n") << false;
    // Content-Length promises 50 bytes but only 2 arrive, so the reply is incomplete.
    QTest::newRow("truncated ok") << S::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nok") << false;
}

void TestServerUpload::acceptance()
{
    QFETCH(ScriptedHttpServer::Reply, reply);
    QFETCH(bool, accepted);
    if (reply.hold) // an unanswered upload ends at a short time-out
        HttpSession::timeouts().uploadMs = 800;
    // Both upload addresses get the same reply, so answers and master data must have the same
    // outcome.
    server->on("/upload_werte.php", reply);
    server->on("/upload_stammdaten.php", reply);
    LoginPanelDriver d(uploadSettings());
    prepare(d, false);
    TForm_Main &m = d.main();
    SurveyTables &t = m.tables();
    t.SetFValue(QStringLiteral("F01020401"), QStringLiteral("42.5"), ColAktuell);
    // F01020401 is new (Aktuell 42.5, Server empty) and F01020402 was cleared (Server 1, Aktuell
    // empty). With changed-only off, both are sent.
    t.SetFValue(QStringLiteral("F01020402"), QStringLiteral("1"), ColServer);

    QCOMPARE(m.server().UploadAnswers(QStringLiteral("F010204")), accepted);
    // Only on acceptance does the Server column take the sent values: 42.5, and an empty value for
    // the cleared answer. On refusal both stay as they were.
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColServer), accepted ? QStringLiteral("42.5") : QString());
    QCOMPARE(t.GetFValue(QStringLiteral("F01020402"), ColServer), accepted ? QString() : QStringLiteral("1"));
    QCOMPARE(m.server().UploadMasterData(), accepted);
    // Whatever the outcome, the sending panel is hidden and the override cursor removed once the
    // upload returns.
    QVERIFY(m.Panel_senden->isHidden());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestServerUpload::onlySentRowsAreMarked()
{
    server->on("/upload_werte.php", ScriptedHttpServer::ok("ok"));
    LoginPanelDriver d(uploadSettings());
    prepare(d, true);
    TForm_Main &m = d.main();
    SurveyTables &t = m.tables();
    KeyedTable &f = t.fnummern();
    // A remark that looks like a further answer line once its line break is
    // taken literally (pasted text; the Debug page writes cells as typed).
    f.setCell(ColAktuell, f.findRow(QStringLiteral("F99010211")), QStringLiteral("Gruss\r\n2025;1000101;F01020401;999"));
    t.SetFValue(QStringLiteral("F01020401"), QStringLiteral("42"), ColAktuell);

    // One request. The remark is flattened into a single answer line, so the F01020401 inside its
    // text is no row of its own.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F99010211")));
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->requests.first().body,
             QByteArray("f-nummern=jahr%3Bbenutzernummer%3Bfnummer%3Bantwort%0D%0A"
                        "2025%3B1000101%3BF99010211%3BGruss+2025+1000101+F01020401+999%0D%0A"));
    // The Server cell receives the flattened text that was sent, so the row now counts as
    // unchanged.
    QCOMPARE(t.GetFValue(QStringLiteral("F99010211"), ColServer), QStringLiteral("Gruss 2025 1000101 F01020401 999"));
    // Not sent, not marked: the next upload of its prefix still sends it.
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColServer), QString());
    // Changed-only is on: F01020401 is still unmarked, so this upload sends it and then marks it
    // with 42.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F0102")));
    QCOMPARE(server->requests.size(), 2);
    QVERIFY(server->requests.last().body.contains("F01020401%3B42%0D%0A"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColServer), QStringLiteral("42"));
}

void TestServerUpload::nothingChangedSendsNothing()
{
    server->on("/upload_werte.php", ScriptedHttpServer::ok("ok"));
    LoginPanelDriver d(uploadSettings());
    prepare(d, true);
    TForm_Main &m = d.main();
    m.tables().SetFValue(QStringLiteral("F01020401"), QStringLiteral("42"), ColAktuell);
    m.tables().SetFValue(QStringLiteral("F01020401"), QStringLiteral("42"), ColServer);
    // With nothing changed under either prefix, both calls return true without a request; an empty
    // upload counts as success.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F0102")));
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F3101")));
    QVERIFY(server->requests.isEmpty());
    // No request means the panel and the wait cursor were never left behind.
    QVERIFY(m.Panel_senden->isHidden());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestServerUpload::panelAndCursorWhileSending()
{
    // The answer trickles in, so the request takes a while; the window's
    // events (here a timer) keep running meanwhile.
    server->on("/upload_werte.php", ScriptedHttpServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 5));
    LoginPanelDriver d(uploadSettings());
    prepare(d, false);
    TForm_Main &m = d.main();
    bool panelShown = false;
    bool hourglass = false;
    // A single-shot probe fires after 20 ms, during the upload. It records whether the panel is
    // visible and a wait cursor is set.
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        panelShown = m.Panel_senden->isVisible();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    probe.start(20);
    // The probe can only fire before this returns if the upload keeps processing events while it
    // waits.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F99010211")));
    QVERIFY(panelShown);
    QVERIFY(hourglass);
    QVERIFY(m.Panel_senden->isHidden());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestServerUpload::addresses()
{
    server->on("/upload_werte.php", ScriptedHttpServer::ok("ok"));
    server->on("/upload_stammdaten.php", ScriptedHttpServer::ok("ok"));
    LoginPanelDriver d(uploadSettings());
    prepare(d, false);
    TForm_Main &m = d.main();
    // Two uploads in survey mode, then two after year 2019 has been chosen from the historical
    // list.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F99010101")));
    QVERIFY(m.server().UploadMasterData());
    d.chooseHistoricalYear(QStringLiteral("2019"));
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F99010101")));
    QVERIFY(m.server().UploadMasterData());

    QCOMPARE(server->requests.size(), 4);
    // In survey mode the address goes out as configured, with "config_aktuell" left in it and the
    // key appended, while the lines carry the year 2025 from the configuration.
    QCOMPARE(server->requests.at(0).target, "/upload_werte.php?jahr=config_aktuell&key=" + Key.toLatin1());
    // F99010101 has no answer, so its line ends with ";" right before CR LF.
    QVERIFY(server->requests.at(0).body.contains("2025%3B1000101%3BF99010101%3B%0D%0A"));
    QCOMPARE(server->requests.at(1).target, "/upload_stammdaten.php?jahr=config_aktuell&key=" + Key.toLatin1());
    // The master-data body equals FormBody over MasterDataCsv of the same table.
    QCOMPARE(server->requests.at(1).body, FormBody(QStringLiteral("stammdaten"), MasterDataCsv(m.tables().unummern())));
    // Historical values: the year of the list, in the address and the lines;
    // the master-data address is never changed.
    QCOMPARE(server->requests.at(2).target, "/upload_werte.php?jahr=2019&key=" + Key.toLatin1());
    // The lines carry the chosen year as well, not 2025.
    QVERIFY(server->requests.at(2).body.contains("2019%3B1000101%3BF99010101%3B%0D%0A"));
    QCOMPARE(server->requests.at(3).target, "/upload_stammdaten.php?jahr=config_aktuell&key=" + Key.toLatin1());
}

// The main window uses widgets, so this test needs a QApplication.
QTEST_MAIN(TestServerUpload)
#include "tst_server_upload.moc"
