// One connection for the whole work: the login and the save chains over
// HTTPS through a CONNECT proxy open a single TCP connection, a single tunnel
// and a single TLS handshake, and a changed TLS setting opens a new one.
#include "server/HttpSession.h"
#include "support/LatencyProxy.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"
#include "windows/widgets/Panel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TestConnectionReuse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void loginAndSavesShareOneConnection();
    void proxyRefusesWhatIsNotATunnel();

private:
    StatServerProcess m_server;
};

void TestConnectionReuse::initTestCase()
{
    StatServerProcess::Options o;
    o.https = true;
    QVERIFY2(m_server.start(o), qPrintable(m_server.errorString()));
}

void TestConnectionReuse::cleanup()
{
    HttpSession::dropConnections();
}

void TestConnectionReuse::loginAndSavesShareOneConnection()
{
    // A small delay so that the client really waits on the link.
    LatencyProxy proxy(std::chrono::milliseconds(2));
    const quint16 port = proxy.start();
    QVERIFY(port);

    DeploymentSettings s;
    s.setConfigHost(m_server.hostAndPort());
    s.setAuth(m_server.authUser(), m_server.passPhrase());
    s.setWebAccessHost(QStringLiteral("web.zelvo.example"));
    s.setExtraCaFile(m_server.certificateFile());
    LoginPanelDriver driver(s, true);
    TForm_Main &m = driver.main();
    QTest::mouseClick(m.RadioButton_Proxy_manuell, Qt::LeftButton, {}, QPoint(5, m.RadioButton_Proxy_manuell->height() / 2));
    m.LabeledEdit_Proxy_Host->setText(QStringLiteral("127.0.0.1"));
    m.LabeledEdit_Proxy_Port->setText(QString::number(port));

    driver.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY2(driver.onPages(), qPrintable(driver.platform.messages().join(QLatin1Char('\n'))));
    QCOMPARE(m.UrlScheme, QStringLiteral("https://"));
    QCOMPARE(proxy.counts().connections, 1);
    QCOMPARE(proxy.counts().tunnels, 1);
    QCOMPARE(proxy.counts().tlsHandshakes, 1);

    // Two save chains on the kept-alive connection, every upload sent.
    KeyedTable &config = m.tables().konfiguration();
    config.setCell(1, config.findRow(QStringLiteral("NurAenderungenSpeichern")), QString());
    driver.platform.clearBoxes();
    for (const int page : {1, 3}) {
        QTest::mouseClick(m.findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(page)), Qt::LeftButton);
        QVERIFY(m_server.reset());
        QTest::mouseClick(m.findChild<QPushButton *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(page)),
                          Qt::LeftButton);
        QCOMPARE(driver.platform.messages().value(0), m.T(2000));
        QVERIFY(!m_server.log().isEmpty());
        driver.platform.clearBoxes();
    }
    QCOMPARE(proxy.counts().connections, 1);
    QCOMPARE(proxy.counts().tunnels, 1);
    QCOMPARE(proxy.counts().tlsHandshakes, 1);

    // Dropped connections (a changed TLS setting does this) make the next
    // save open one new tunnel with one new handshake.
    HttpSession::dropConnections();
    QTest::mouseClick(m.BitBtn_SpeichernFormular3, Qt::LeftButton);
    QCOMPARE(driver.platform.messages().value(0), m.T(2000));
    QCOMPARE(proxy.counts().tunnels, 2);
    QCOMPARE(proxy.counts().tlsHandshakes, 2);
}

void TestConnectionReuse::proxyRefusesWhatIsNotATunnel()
{
    // A plain request through the proxy is refused, so a figure measured
    // through it can only come from tunnels it counted.
    LatencyProxy proxy(std::chrono::milliseconds(1));
    const quint16 port = proxy.start();
    QVERIFY(port);
    HttpConfig config;
    config.proxy = {QStringLiteral("127.0.0.1"), QString::number(port), QString(), QString()};
    HttpSession session(config, 5000);
    QVERIFY(m_server.reset());
    const HttpResult r = session.get(QStringLiteral("http://") + m_server.hostAndPort() + QStringLiteral("/auth_get_config.php"));
    QVERIFY(!r.ok);
    QCOMPARE(r.status, 405);
    QCOMPARE(proxy.counts().connections, 1);
    QCOMPARE(proxy.counts().tunnels, 0);
    QCOMPARE(m_server.log(), QStringList());
}

QTEST_MAIN(TestConnectionReuse)
#include "tst_connection_reuse.moc"
