// Rules of the web access gateway: how the front door reads a request and
// where it sends it, session tokens, the display's authority file.
#include "HttpHead.h"
#include "Token.h"
#include "Xauth.h"

#include <QTest>

#include <set>

using namespace webaccess;

namespace {

// A token of the form the wellFormedTokens rows accept: 64 lowercase hex digits.
const std::string Token64(64, 'a');

std::string Head(const std::string &requestLine, const std::string &headers = "Host: x\r\n")
{
    // Each header must already end in CRLF. The last CRLF gives the blank line that ends the head.
    return requestLine + "\r\n" + headers + "\r\n";
}

std::string Handshake(const std::string &target, const std::string &extra = {})
{
    // Connection lists Upgrade among other tokens, so the routing has to find it inside a list
    // rather than match the whole value. The extra headers go in before the blank line.
    return Head("GET " + target + " HTTP/1.1",
                "Host: x\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + extra);
}

} // namespace

class WebAccessRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void headEnd();
    void parsesRequestHeads();
    void refusesMalformedHeads_data();
    void refusesMalformedHeads();
    void routes_data();
    void routes();
    void handshakeForRelay();
    void tokensAreFreshAndWellFormed();
    void wellFormedTokens_data();
    void wellFormedTokens();
    void authorityFileEntry();
};

void WebAccessRulesTest::headEnd()
{
    // Without a blank line there is no head end yet.
    QCOMPARE(HeadEnd("GET / HTTP/1.1\r\nHost: x\r\n"), std::string::npos);
    // The result is the offset of the first byte after CRLF CRLF: 16 bytes for the request line, 9
    // for Host and 2 for the blank line give 27.
    QCOMPARE(HeadEnd("GET / HTTP/1.1\r\nHost: x\r\n\r\nBODY"), std::size_t(27));
    // Bare LF line ends do not end a head.
    QCOMPARE(HeadEnd("GET / HTTP/1.1\n\n"), std::string::npos);
}

void WebAccessRulesTest::parsesRequestHeads()
{
    // The header name is looked up without regard to case, surrounding blanks are trimmed from the
    // value, and an empty value is still present.
    const auto head = ParseRequestHead(Head("GET /s/abc?x=1&token=t HTTP/1.1",
                                            "Host: 127.0.0.1:8443\r\nUPGRADE:  WebSocket \r\nX-Empty:\r\n"));
    QVERIFY(head);
    QCOMPARE(head->method, std::string("GET"));
    QCOMPARE(head->target, std::string("/s/abc?x=1&token=t"));
    QCOMPARE(head->path(), std::string("/s/abc"));
    QCOMPARE(head->query(), std::string("x=1&token=t"));
    QCOMPARE(head->version, std::string("HTTP/1.1"));
    QCOMPARE(head->header("upgrade").value_or("?"), std::string("WebSocket"));
    QCOMPARE(head->header("x-empty").value_or("?"), std::string());
    QVERIFY(!head->header("cookie"));
    // An HTTP/1.0 head with no headers at all still parses; Host is not required.
    QCOMPARE(ParseRequestHead(Head("GET / HTTP/1.0", ""))->path(), std::string("/"));
}

void WebAccessRulesTest::refusesMalformedHeads_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("incomplete") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n");
    QTest::newRow("no target") << QByteArray(Head("GET HTTP/1.1").c_str());
    QTest::newRow("extra word") << QByteArray(Head("GET / x HTTP/1.1").c_str());
    QTest::newRow("absolute target") << QByteArray(Head("GET http://a/ HTTP/1.1").c_str());
    QTest::newRow("HTTP/2") << QByteArray(Head("GET / HTTP/2.0").c_str());
    QTest::newRow("blank in method") << QByteArray(Head("G T / HTTP/1.1").c_str());
    QTest::newRow("control character in target") << QByteArray(Head("GET /a\x01 HTTP/1.1").c_str());
    QTest::newRow("bare LF in a header") << QByteArray(Head("GET / HTTP/1.1", "Host: x\nUpgrade: websocket\r\n").c_str());
    QTest::newRow("header without colon") << QByteArray(Head("GET / HTTP/1.1", "Host x\r\n").c_str());
    QTest::newRow("blank in header name") << QByteArray(Head("GET / HTTP/1.1", "Up grade: websocket\r\n").c_str());
    QTest::newRow("empty") << QByteArray("\r\n\r\n");
    // The one header value alone is MaxHeadBytes long, so the whole head is over the limit.
    QTest::newRow("too long") << QByteArray(Head("GET / HTTP/1.1", "X: " + std::string(MaxHeadBytes, 'a') + "\r\n").c_str());
}

void WebAccessRulesTest::refusesMalformedHeads()
{
    QFETCH(QByteArray, head);
    // Each row must give an empty optional.
    QVERIFY(!ParseRequestHead(head.toStdString()));
}

void WebAccessRulesTest::routes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("token");
    // Kind is stored as an int to fit the column. A token left empty is what every non-Display
    // route is expected to carry.
    const auto row = [](const char *name, const std::string &head, Route::Kind kind, const std::string &token = {}) {
        QTest::newRow(name) << QByteArray(head.c_str()) << int(kind) << QByteArray(token.c_str());
    };
    row("page", Head("GET /s/" + Token64 + " HTTP/1.1"), Route::Pages);
    row("start page", Head("GET / HTTP/1.1"), Route::Pages);
    row("display handshake", Handshake("/websockify?token=" + Token64), Route::Display, Token64);
    row("display handshake, other parameters first", Handshake("/websockify?x=1&token=" + Token64), Route::Display, Token64);
    row("handshake from the gateway's own page", Handshake("/websockify?token=" + Token64,
                                                          "Origin: https://x\r\n"), Route::Display, Token64);
    row("handshake from a page of another site", Handshake("/websockify?token=" + Token64,
                                                           "Origin: https://elsewhere.example\r\n"), Route::Refuse);
    // The Host is x with no port, so an origin that adds :8443 does not match.
    row("handshake from another port", Handshake("/websockify?token=" + Token64, "Origin: https://x:8443\r\n"),
        Route::Refuse);
    row("handshake with a null origin", Handshake("/websockify?token=" + Token64, "Origin: null\r\n"), Route::Refuse);
    // The escaped name and the escaped last two digits decode to token and Token64, so escapes are
    // decoded before the token is checked.
    row("token written with escapes", Handshake("/websockify?tok%65n=" + Token64.substr(2) + "%61%61"), Route::Display,
        Token64);
    // A repeated token parameter is refused even when both values are the same.
    row("token given twice", Handshake("/websockify?token=" + Token64 + "&token=" + Token64), Route::Refuse);
    row("broken escape beside the token", Handshake("/websockify?token=" + Token64 + "&x=%zz"), Route::Refuse);
    row("handshake without token", Handshake("/websockify"), Route::Refuse);
    row("handshake with a short token", Handshake("/websockify?token=" + Token64.substr(1)), Route::Refuse);
    row("handshake with upper-case token", Handshake("/websockify?token=" + std::string(64, 'A')), Route::Refuse);
    row("handshake elsewhere", Handshake("/novnc/?token=" + Token64), Route::Refuse);
    // An otherwise complete handshake is refused when the version is HTTP/1.0.
    row("handshake with HTTP/1.0", Head("GET /websockify?token=" + Token64 + " HTTP/1.0",
                                        "Upgrade: websocket\r\nConnection: Upgrade\r\n"), Route::Refuse);
    row("other upgrade", Head("GET / HTTP/1.1", "Upgrade: h2c\r\nConnection: Upgrade\r\n"), Route::Refuse);
    row("upgrade without connection header", Head("GET /websockify?token=" + Token64 + " HTTP/1.1",
                                                  "Upgrade: websocket\r\n"), Route::Refuse);
    row("POST handshake", Head("POST /websockify?token=" + Token64 + " HTTP/1.1",
                               "Upgrade: websocket\r\nConnection: Upgrade\r\n"), Route::Refuse);
}

void WebAccessRulesTest::routes()
{
    QFETCH(QByteArray, head);
    QFETCH(int, kind);
    QFETCH(QByteArray, token);
    const auto parsed = ParseRequestHead(head.toStdString());
    // Every row must parse, so each refusal here comes from the routing, not the parser.
    QVERIFY(parsed);
    const Route r = RouteFor(*parsed);
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(QByteArray(r.token.c_str()), token);
}

void WebAccessRulesTest::handshakeForRelay()
{
    // The relay gets the session's key in place of the browser's token, with
    // other parameters or escapes gone, the headers and any early bytes kept.
    const std::string key(64, 'c');
    // The received head carries another parameter before an escaped token name, and five early
    // bytes follow it.
    const std::string received = Handshake("/websockify?x=1&tok%65n=" + Token64, "Origin: https://x\r\n") + "early";
    const std::string sent = HandshakeForRelay(received, key);
    const std::size_t end = HeadEnd(sent);
    QVERIFY(end != std::string::npos);
    QCOMPARE(sent.substr(end), std::string("early"));
    // Only the bytes before the head end are parsed.
    const auto head = ParseRequestHead(std::string_view(sent).substr(0, end));
    QVERIFY(head);
    QCOMPARE(head->target, "/websockify?token=" + key);
    QCOMPARE(head->version, std::string("HTTP/1.1"));
    // The rewritten head routes as Display with the key as its token, so the key must itself be a
    // well-formed token, as 64 'c' is.
    const Route r = RouteFor(*head);
    QCOMPARE(int(r.kind), int(Route::Display));
    QCOMPARE(r.token, key);
    QVERIFY(sent.find(Token64) == std::string::npos);
    const std::size_t headersAt = received.find("\r\n");
    // Everything from the first CRLF on is unchanged: the headers, the blank line and the early
    // bytes. Only the request line is rewritten.
    QCOMPARE(sent.substr(sent.find("\r\n")), received.substr(headersAt));
}

void WebAccessRulesTest::tokensAreFreshAndWellFormed()
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string t = NewToken();
        QVERIFY2(IsWellFormedToken(t), t.c_str());
        // insert returns false in second for a duplicate, so all 200 tokens must differ.
        QVERIFY(seen.insert(t).second);
    }
}

void WebAccessRulesTest::wellFormedTokens_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("64 hex digits") << QByteArray(64, 'f') << true;
    QTest::newRow("63") << QByteArray(63, 'f') << false;
    QTest::newRow("65") << QByteArray(65, 'f') << false;
    QTest::newRow("upper case") << QByteArray(64, 'F') << false;
    QTest::newRow("not hex") << QByteArray(64, 'g') << false;
    // It is 64 characters long but contains slash and dot, so length alone is not enough.
    QTest::newRow("path") << (QByteArray(61, 'a') + "/..") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void WebAccessRulesTest::wellFormedTokens()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, wellFormed);
    QCOMPARE(IsWellFormedToken(token.toStdString()), wellFormed);
}

void WebAccessRulesTest::authorityFileEntry()
{
    // Family "wild", empty address and display number (any display), the
    // cookie's name and the 16 cookie bytes, each counted in two big-endian
    // bytes: the layout the X server and its clients read.
    const std::string cookie("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\xff", 16);
    const std::string entry = XauthorityEntry(cookie);
    // 0x12 is 18, the length of the name. 0x10 is 16, the cookie length.
    const std::string expected = std::string("\xff\xff", 2) + std::string("\x00\x00", 2) + std::string("\x00\x00", 2)
                                 + std::string("\x00\x12", 2) + "MIT-MAGIC-COOKIE-1" + std::string("\x00\x10", 2) + cookie;
    // Sizes are given explicitly so the embedded zero bytes are compared too; building from a C
    // string would stop at the first one.
    QCOMPARE(QByteArray(entry.data(), qsizetype(entry.size())), QByteArray(expected.data(), qsizetype(expected.size())));
}

// The tests need no GUI, so a GUI-less application runs them.
QTEST_GUILESS_MAIN(WebAccessRulesTest)
#include "tst_webaccess_rules.moc"
