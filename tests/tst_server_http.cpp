// One request against a scripted loopback server: what counts as success,
// what goes out, and that faults end in a failure instead of a crash or a
// hang.
#include "server/HttpSession.h"
#include "support/ScriptedHttpServer.h"

#include <QTcpServer>
#include <QTest>

// Each slot gets a fresh ScriptedHttpServer from init. cleanup puts back the process-wide
// HttpSession time-outs and calls HttpSession::dropConnections, so one slot's settings or sockets
// do not carry into the next.
class TestServerHttp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void requestHeadersAndBody();
    void trickleEndsAtDeadline();
    void serverDown();
    void oversizedBody();
    void addressSentAsConfigured();
    void invalidAddressAndProxyPort();

private:
    // These credentials are used by every session in this file; requestHeadersAndBody rebuilds the
    // Authorization header from them and compares it.
    HttpConfig config() const;
    ScriptedHttpServer *server = nullptr;
    // Holds the shared time-outs as they were before the slot ran. This is needed because
    // timeouts() is changed in place, as oversizedBody does with maxBodyBytes.
    HttpTimeouts saved;
};

HttpConfig TestServerHttp::config() const
{
    HttpConfig c;
    c.authUser = QStringLiteral("Ovidor");
    c.authPassPhrase = QStringLiteral("Test$Phrase2026");
    return c;
}

void TestServerHttp::init()
{
    // Saved before anything can assign through the reference that timeouts() returns; cleanup
    // writes this copy back.
    saved = HttpSession::timeouts();
    server = new ScriptedHttpServer(this);
    // Every slot asks for hostAndPort, so a server that cannot listen fails the slot here.
    QVERIFY(server->listen());
}

void TestServerHttp::cleanup()
{
    // Restored first, before connections are dropped and the server goes away, so the next init
    // reads the original values.
    HttpSession::timeouts() = saved;
    HttpSession::dropConnections();
    // Deleted by hand even though it has a parent, so each slot starts with no routes and an empty
    // requests list.
    delete server;
    server = nullptr;
}

void TestServerHttp::answers_data()
{
    // Each row gives the reply scripted for /x and the expected ok flag, HTTP status and body of
    // the HttpResult.
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("200") << QByteArray("ok") << true << 200 << QByteArray("hallo\r\nwelt");
    // /elsewhere answers 200, so following the Location header would succeed. The row instead
    // expects status 302 with an empty body and ok false.
    QTest::newRow("302 is not followed") << QByteArray("302") << false << 302 << QByteArray();
    QTest::newRow("500") << QByteArray("500") << false << 500 << QByteArray();
    QTest::newRow("401") << QByteArray("401") << false << 401 << QByteArray();
    // Status 0 stands for a reply with no readable HTTP status line.
    QTest::newRow("garbage instead of HTTP") << QByteArray("garbage") << false << 0 << QByteArray();
    // The status line arrives but fewer bytes than Content-Length promises, so status stays 200
    // while body is empty and ok is false.
    QTest::newRow("truncated body") << QByteArray("truncated") << false << 200 << QByteArray();
    // Only this row gets a 500 ms time-out (see answers), which keeps the wait short.
    QTest::newRow("no answer: time-out") << QByteArray("never") << false << 0 << QByteArray();
    // A body that is not valid UTF-8 still counts as success, and body holds the bytes unchanged.
    QTest::newRow("invalid UTF-8 arrives as bytes") << QByteArray("latin1") << true << 200
                                                    << QByteArray("Z\xfcrich \x80 \x93x\x94\xff");
}

void TestServerHttp::answers()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    using S = ScriptedHttpServer;
    // kind selects the script for /x. "ok" and "latin1" both serve the expected body as it stands.
    if (kind == "ok" || kind == "latin1")
        server->on("/x", S::ok(body));
    else if (kind == "302")
        server->on("/x", S::status(302, "Location: http://" + server->hostAndPort().toLatin1() + "/elsewhere\r\n"));
    else if (kind == "500" || kind == "401")
        server->on("/x", S::status(kind.toInt(), kind == "401" ? "WWW-Authenticate: Basic realm=\"x\"\r\n" : ""));
    else if (kind == "garbage")
        server->on("/x", S::raw("\x01\x02 garbage\r\n\r\nmore garbage"));
    else if (kind == "truncated")
        server->on("/x", S::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nnur ein Teil"));
    else if (kind == "never")
        server->on("/x", S::never());
    // /elsewhere is registered in every row so that a followed redirect would land somewhere. The
    // path check below then shows that it was not followed.
    server->on("/elsewhere", S::ok("umgeleitet"));

    // The second argument is the request time-out in milliseconds.
    HttpSession session(config(), kind == "never" ? 500 : 10000);
    const HttpResult r = session.get(QStringLiteral("http://%1/x").arg(server->hostAndPort()));
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
    // Any failed result must carry a non-empty error text.
    QVERIFY(ok || !r.error.isEmpty());
    for (const ScriptedHttpServer::Request &request : server->requests)
        QCOMPARE(request.path(), QByteArray("/x")); // the redirect was not followed
    // Text is UTF-8, else the Windows code page: never a failure of its own.
    if (kind == "latin1")
        QCOMPARE(r.text(), QStringLiteral("Zürich € “x”ÿ"));
    if (kind == "ok")
        QCOMPARE(r.text(), QStringLiteral("hallo\r\nwelt"));
}

void TestServerHttp::requestHeadersAndBody()
{
    server->on("/upload", ScriptedHttpServer::ok("ok"));
    HttpSession session(config(), 5000);
    // The percent escapes are part of the payload. The server must receive them byte for byte and
    // must not decode them.
    const QByteArray body("f-nummern=jahr%3Bbenutzernummer%0D%0A");
    QVERIFY(session.post(QStringLiteral("http://%1/upload?key=abc").arg(server->hostAndPort()), body).ok);
    // A second, separate session, which shows that a new session also sends the Authorization
    // header.
    QVERIFY(HttpSession(config(), 5000).get(QStringLiteral("http://%1/upload").arg(server->hostAndPort())).ok);

    QCOMPARE(server->requests.size(), 2);
    const ScriptedHttpServer::Request post = server->requests.at(0);
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.target, QByteArray("/upload?key=abc"));
    QCOMPARE(post.body, body);
    // Header names are looked up in lower case in the recorded request.
    QCOMPARE(post.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // Basic authentication with the MD5 digest of the pass phrase, on every request.
    const QByteArray digest = QCryptographicHash::hash("Test$Phrase2026", QCryptographicHash::Md5).toHex();
    // For example, with user U and pass phrase P this is "Basic " followed by the base64 of "U:"
    // plus the hex MD5 of P.
    const QByteArray expected = "Basic " + ("Ovidor:" + digest).toBase64();
    QCOMPARE(post.headers.value("authorization"), expected);
    QCOMPARE(server->requests.at(1).method, QByteArray("GET"));
    QCOMPARE(server->requests.at(1).headers.value("authorization"), expected);
}

void TestServerHttp::trickleEndsAtDeadline()
{
    // A byte every 40 ms keeps the connection busy for seconds; the request
    // still ends at its time-out, not at the end of the transfer.
    QByteArray slow("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n");
    // About 238 bytes at one per 40 ms would take roughly 9.5 s, far past the 400 ms time-out
    // given below.
    slow += QByteArray(200, 'x');
    server->on("/slow", ScriptedHttpServer::trickle(slow, 40));
    const HttpResult r = HttpSession(config(), 400).get(QStringLiteral("http://%1/slow").arg(server->hostAndPort()));
    QVERIFY(!r.ok);
    // The error text must name the configured time-out.
    QVERIFY2(r.error.contains(QStringLiteral("400 ms")), qPrintable(r.error));
}

void TestServerHttp::serverDown()
{
    // Port 0 lets the system pick a free port. Closing the probe leaves that port with no
    // listener, so the connection is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const HttpResult r = HttpSession(config(), 2000).get(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    QVERIFY(!r.ok);
    // Status 0 means that no HTTP answer came back at all.
    QCOMPARE(r.status, 0);
    // The same closed port over https must fail as well.
    const HttpResult tls = HttpSession(config(), 2000).get(QStringLiteral("https://127.0.0.1:%1/x").arg(port));
    QVERIFY(!tls.ok);
}

void TestServerHttp::oversizedBody()
{
    // The limit becomes 1000 bytes, below the 5000-byte body served next; cleanup restores it.
    HttpSession::timeouts().maxBodyBytes = 1000;
    server->on("/big", ScriptedHttpServer::ok(QByteArray(5000, 'a')));
    const HttpResult r = HttpSession(config(), 5000).get(QStringLiteral("http://%1/big").arg(server->hostAndPort()));
    QVERIFY(!r.ok);
    // An oversized body is discarded, not cut down to the limit.
    QVERIFY(r.body.isEmpty());
}

void TestServerHttp::addressSentAsConfigured()
{
    // A space, "{" and "|" do not stop the request; escapes of reserved and
    // non-ASCII characters go out as they stand.
    server->on("/a%20b/x%7By%7D%7Cz", ScriptedHttpServer::ok("ok"));
    // The URL holds a raw space, braces and a pipe, next to existing escapes such as %2F and
    // %C3%A4.
    const HttpResult r = HttpSession(config(), 5000).get(
        QStringLiteral("http://%1/a b/x{y}|z?k=%2F%3D%26%C3%A4&l=a b").arg(server->hostAndPort()));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(server->requests.size(), 1);
    // Space, "{", "}" and "|" arrive percent-encoded, while the escapes already in the address
    // stay as they were.
    QCOMPARE(server->requests.at(0).target, QByteArray("/a%20b/x%7By%7D%7Cz?k=%2F%3D%26%C3%A4&l=a%20b"));
}

void TestServerHttp::invalidAddressAndProxyPort()
{
    // An address with no host and one with a scheme other than http or https both fail.
    QVERIFY(!HttpSession(config(), 1000).get(QStringLiteral("http://")).ok);
    QVERIFY(!HttpSession(config(), 1000).get(QStringLiteral("ftp://127.0.0.1/x")).ok);
    HttpConfig c = config();
    c.proxy.host = QStringLiteral("127.0.0.1");
    // Proxy ports that are empty, not numeric, zero or above 65535 are each rejected.
    for (const char *port : {"", "abc", "0", "70000"}) {
        c.proxy.port = QString::fromLatin1(port);
        QVERIFY(!HttpSession(c, 1000).get(QStringLiteral("http://%1/x").arg(server->hostAndPort())).ok);
    }
    // No request reached the server, so a bad proxy port stops the request before sending and does
    // not fall back to a direct connection.
    QVERIFY(server->requests.isEmpty());
}

QTEST_GUILESS_MAIN(TestServerHttp)
#include "tst_server_http.moc"
