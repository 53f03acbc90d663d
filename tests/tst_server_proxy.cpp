// The login through a real forward proxy with basic proxy authentication.
#include "server/HttpSession.h"
#include "server/rules/LoginAnswers.h"
#include "support/LoginPanelDriver.h"
#include "support/ScriptedHttpServer.h"
#include "support/StatServerProcess.h"
#include "support/TinyProxyProcess.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

// A single tinyproxy process and a single scripted origin serve both slots. Both are started in
// initTestCase, and cleanup drops connections and clears the origin's request log between slots.
class TestServerProxy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void loginThroughProxy();
    void httpsThroughProxy();

private:
    // A login panel set to the manual proxy with these credentials.
    std::unique_ptr<LoginPanelDriver> panel(const QString &proxyUser, const QString &proxyPassword,
                                            const DeploymentSettings &settings, bool tls = false);
    DeploymentSettings originSettings() const;

    ScriptedHttpServer origin;
    // Forward proxy that requires basic proxy authentication with the credentials given to start.
    TinyProxyProcess proxy;
};

void TestServerProxy::initTestCase()
{
    // Skips the whole test case when the proxy program is not available.
    if (!TinyProxyProcess::available())
        QSKIP("tinyproxy is not installed (package tinyproxy-bin)");
    QVERIFY(proxy.start(QStringLiteral("proxyuser"), QStringLiteral("proxy-geheim")));
    QVERIFY(origin.listen());
    const QByteArray h = origin.hostAndPort().toLatin1();
    // A minimal configuration in which both value addresses point at /werte.php.
    origin.on("/auth_get_config.php", ScriptedHttpServer::ok("id;Wert\r\nUrlStammdaten;" + h + "/stammdaten.php?key=\r\n"
                                                             "UrlTexte;" + h + "/texte.php\r\n"
                                                             "UrlWerteVorjahr;" + h + "/werte.php?key=\r\n"
                                                             "UrlWerteAktuell;" + h + "/werte.php?key=\r\n"
                                                             "config_aktuell;2025\r\n"));
    origin.on("/stammdaten.php", ScriptedHttpServer::ok("U01010000;U01260000\r\n1000101;2016\r\n"));
    origin.on("/texte.php", ScriptedHttpServer::ok("id;Text_DE;Text_FR;Text_IT\r\n1;1;1;1\r\n"));
    origin.on("/werte.php", ScriptedHttpServer::ok("jahr;benutzernummer;fnummer;antwort\r\n2025;1000101;F01020401;7\r\n"));
}

void TestServerProxy::cleanup()
{
    // Keeps a connection opened through the proxy in one slot from being reused in the next.
    HttpSession::dropConnections();
    origin.requests.clear();
}

DeploymentSettings TestServerProxy::originSettings() const
{
    DeploymentSettings s;
    s.setConfigHost(origin.hostAndPort());
    s.setAuth(QStringLiteral("Ovidor"), QStringLiteral("Test$Phrase2026"));
    s.setWebAccessHost(QStringLiteral("web.zelvo.example"));
    return s;
}

// Manual mode fills the fields with detected values, so host and port are cleared before the
// proxy's own address is typed in.
std::unique_ptr<LoginPanelDriver> TestServerProxy::panel(const QString &proxyUser, const QString &proxyPassword,
                                                         const DeploymentSettings &settings, bool tls)
{
    auto d = std::make_unique<LoginPanelDriver>(settings, tls);
    TForm_Main &m = d->main();
    QTest::mouseClick(m.RadioButton_Proxy_manuell, Qt::LeftButton, {}, QPoint(5, m.RadioButton_Proxy_manuell->height() / 2));
    m.LabeledEdit_Proxy_Host->clear();
    m.LabeledEdit_Proxy_Port->clear();
    QTest::keyClicks(m.LabeledEdit_Proxy_Host, QStringLiteral("127.0.0.1"));
    QTest::keyClicks(m.LabeledEdit_Proxy_Port, QString::number(proxy.port()));
    QTest::keyClicks(m.LabeledEdit_Proxy_UserName, proxyUser);
    QTest::keyClicks(m.LabeledEdit_Proxy_Password, proxyPassword);
    return d;
}

void TestServerProxy::loginThroughProxy()
{
    const QString connectionFailed = Shown(BuiltInMessage::ConnectionFailed(QStringLiteral("web.zelvo.example")));

    // Wrong proxy password: no connection, nothing reaches the server.
    auto wrong = panel(QStringLiteral("proxyuser"), QStringLiteral("falsch"), originSettings());
    wrong->login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY(!wrong->onPages());
    QCOMPARE(wrong->platform.messages(), QStringList{connectionFailed});
    // The proxy refused the request, so the origin logged nothing.
    QVERIFY(origin.requests.isEmpty());

    // Corrected on the same panel: the whole login goes through the proxy.
    wrong->main().LabeledEdit_Proxy_Password->clear();
    // The password is corrected on the same panel, which shows that the earlier failure left no
    // state that blocks the retry.
    QTest::keyClicks(wrong->main().LabeledEdit_Proxy_Password, QStringLiteral("proxy-geheim"));
    wrong->platform.clearBoxes();
    wrong->login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY2(wrong->onPages(), qPrintable(wrong->platform.messages().join(QLatin1Char('\n'))));
    QCOMPARE(wrong->main().tables().GetFValue(QStringLiteral("F01020401"), ColAktuell), QStringLiteral("7"));
    QVERIFY(!origin.requests.isEmpty());
    // Each request must carry a Via header naming tinyproxy, proof that none went to the origin
    // directly.
    for (const auto &r : origin.requests)
        QVERIFY2(r.headers.value("via").contains("tinyproxy"), r.target.constData());

    // A later login with a wrong password gets no credentials or connection
    // of the successful one.
    origin.requests.clear();
    // A new panel with a wrong password must fail even though a successful proxied login just took
    // place.
    auto later = panel(QStringLiteral("proxyuser"), QStringLiteral("auch-falsch"), originSettings());
    later->login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY(!later->onPages());
    QCOMPARE(later->platform.messages(), QStringList{connectionFailed});
    QVERIFY(origin.requests.isEmpty());

    // Without proxy credentials at all.
    auto none = panel(QString(), QString(), originSettings());
    none->login(QStringLiteral("1000101"), QStringLiteral("geheim"));
    QVERIFY(!none->onPages());
    QVERIFY(origin.requests.isEmpty());
}

void TestServerProxy::httpsThroughProxy()
{
    // A separate server process on HTTPS, reached through the proxy's tunnel.
    StatServerProcess server;
    StatServerProcess::Options o;
    o.https = true;
    QVERIFY2(server.start(o), qPrintable(server.errorString()));
    // The guard drops connections on every exit, including an early return from a failed QVERIFY.
    const auto drop = qScopeGuard([] { HttpSession::dropConnections(); });
    DeploymentSettings s;
    s.setConfigHost(server.hostAndPort());
    s.setAuth(server.authUser(), server.passPhrase());
    s.setWebAccessHost(QStringLiteral("web.zelvo.example"));
    // The extra CA file lets the server's own certificate be accepted.
    s.setExtraCaFile(server.certificateFile());

    // TLS through the proxy's tunnel, with the right proxy password.
    auto right = panel(QStringLiteral("proxyuser"), QStringLiteral("proxy-geheim"), s, true);
    right->login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY2(right->onPages(), qPrintable(right->platform.messages().join(QLatin1Char('\n'))));
    QVERIFY(right->lastStatus.startsWith(QStringLiteral("Verbindung wird geprüft...✔\n")));
    // TLS worked, so the session keeps the https scheme.
    QCOMPARE(right->main().UrlScheme, QStringLiteral("https://"));

    // With a wrong one neither TLS nor the plain retry gets through.
    QVERIFY(server.reset());
    auto wrong = panel(QStringLiteral("proxyuser"), QStringLiteral("falsch"), s, true);
    wrong->login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY(!wrong->onPages());
    QCOMPARE(wrong->platform.messages(),
             QStringList{Shown(BuiltInMessage::ConnectionFailed(QStringLiteral("web.zelvo.example")))});
    // An empty log shows that neither the encrypted attempt nor a plain retry reached the server.
    QCOMPARE(server.log(), QStringList());
}

QTEST_MAIN(TestServerProxy)
#include "tst_server_proxy.moc"
