// The stand-in statistics server, tested from outside as the client sees it:
// its answers to the client's requests, the uploads and their refusals, the
// test controls, bad requests, persistence and HTTPS.

#include "support/StatServerProcess.h"
#include "tables/Delimited.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cctype>

namespace {

// Demo accounts of data/demo (see its README).
const QString Seetal = QStringLiteral("1000202");         // answers 2023, 2024 and part of 2025
// Password paired with the account above in key() and upload() defaults; tests that use a wrong
// password pass their own value instead.
const QString SeetalPassword = QStringLiteral("Seetal24");
const QString Thun = QStringLiteral("1000303");
const QString Neuland = QStringLiteral("1000101");         // access from 2025
const QString Vaduz = QStringLiteral("1000606");           // access until 2023
// Account the tests expect to pass rules that bind ordinary users: it may change
// association-maintained master data and upload into a submitted year.
const QString Developer = QStringLiteral("9990001");
const QString DeveloperPassword = QStringLiteral("Entw2026");

const QString AnswersHeader = QStringLiteral("jahr;benutzernummer;fnummer;antwort");

// The client's form encoding: UTF-8 bytes; * - . digits @ letters _ stay,
// a space becomes "+", every other byte %XX.
QByteArray FormEncode(const QString &text)
{
    // Builds the encoded bytes one UTF-8 byte at a time, so a non-ASCII character becomes several
    // escapes: "ä" is the bytes C3 A4 and gives "%C3%A4", and "\r\n" gives "%0D%0A".
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // The cast keeps bytes of 0x80 and above, which are negative as char, in the range
        // std::isalnum accepts.
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass as alphanumeric here, so the result stays plain ASCII
        // and can later be read back with fromLatin1 unchanged.
        if (std::isalnum(b) || c == '*' || c == '-' || c == '.' || c == '@' || c == '_')
            out.append(c);
        else if (c == ' ')
            out.append('+');
        else
            out.append('%').append(QByteArray::number(b, 16).rightJustified(2, '0').toUpper());
    }
    // number(b, 16) gives lower-case hex without a leading zero, so a line feed (10) becomes "a",
    // is padded to "0a" and upper-cased to "%0A".
    return out;
}

// Builds the body of an answers upload: the header, then each line, each ended by CRLF,
// form-encoded as the single field f-nummern. For {"2025;1000202;F01020402;1.45"} the text starts
// "f-nummern=jahr%3Bbenutzernummer%3B..." because ";" is outside the kept set.
QByteArray AnswersBody(const QStringList &lines)
{
    // The header is always added, so rows that need a headerless body build it by hand.
    QString csv = AnswersHeader + QStringLiteral("\r\n");
    for (const QString &l : lines)
        csv += l + QStringLiteral("\r\n");
    // The whole table, separators and line breaks included, travels inside one field value.
    return "f-nummern=" + FormEncode(csv);
}

// The answer read as the client reads it: lines, then ";"-separated fields.
QStringList Lines(const QByteArray &body)
{
    // The body is decoded as UTF-8 before splitting, so umlauts in served texts compare equal to
    // the QString literals of the tests.
    return SplitLines(QString::fromUtf8(body));
}

QStringList Fields(const QString &line)
{
    // The tests rely on this split to return a quoted field holding ";" or doubled quotes as one
    // value (masterData, texts).
    return SplitDelimited(line, QLatin1Char(';'));
}

// Result of a hand-written exchange, kept as the bytes came so that headers such as
// Content-Encoding and a still compressed body can be checked.
struct RawReply
{
    // Stays 0 when the connection failed or the first line is no HTTP status line; https() expects
    // exactly that for plain HTTP on a TLS port.
    int status = 0; // 0: no HTTP answer
    QByteArray head; // status line and headers
    QByteArray body;
    // Scans the head for the first line whose name before the colon matches case-insensitively and
    // returns the trimmed value, which also drops the "\r" left by splitting on "\n"; an absent
    // header gives an empty array, which answerEncodings compares against.
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            // colon > 0 skips the status line, which has no colon, and any line starting with one.
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// Connects to the server and writes `request`; false when that fails.
bool SendRaw(QTcpSocket &socket, quint16 port, const QByteArray &request, const QDeadlineTimer &deadline)
{
    // Connecting gets its own 10 s limit; the shared deadline only bounds writing and reading.
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(10000))
        return false;
    socket.write(request);
    // Waits in slices clamped between 1 ms and 1 s of the time left, so a stalled write never
    // outlasts the deadline; with 250 ms left the slice is 250 ms.
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        socket.waitForBytesWritten(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
    // Reaching here means connected; it does not tell whether every byte left before the deadline.
    return true;
}

// Reads the code from the status line: "HTTP/1.1 413 Payload Too Large" splits on spaces into
// "HTTP/1.1", "413", ... and yields 413. Without a CRLF, left(-1) keeps the whole response;
// anything not starting with "HTTP/1." gives 0.
int StatusOf(const QByteArray &response)
{
    const QList<QByteArray> statusLine = response.left(response.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.") ? statusLine[1].toInt() : 0;
}

// One raw HTTP/1.1 exchange on its own connection, read until the server
// closes it (send "Connection: close").
RawReply RawExchange(quint16 port, const QByteArray &request)
{
    // Reads until the server closes the connection or 30 s pass, which is why callers must send
    // "Connection: close"; the body is taken as received, with no de-chunking.
    RawReply reply;
    QTcpSocket socket;
    const QDeadlineTimer deadline(30000);
    if (!SendRaw(socket, port, request, deadline))
        return reply;
    QByteArray response;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
        response += socket.readAll();
    }
    // Picks up bytes that arrived together with the close, after the loop saw the socket leave the
    // connected state.
    response += socket.readAll();
    // The head ends at the first blank line; without one the whole response counts as head and the
    // body stays empty.
    const int endOfHead = response.indexOf("\r\n\r\n");
    reply.head = endOfHead < 0 ? response : response.left(endOfHead);
    reply.body = endOfHead < 0 ? QByteArray() : response.mid(endOfHead + 4);
    reply.status = StatusOf(response);
    return reply;
}

// One raw HTTP/1.1 exchange on its own connection; the status code, or 0.
int RawStatus(quint16 port, const QByteArray &request)
{
    // Stops reading as soon as the status line is complete, so a refused request (such as the 4 MB
    // upload) is judged without waiting for a body or for the close.
    QTcpSocket socket;
    const QDeadlineTimer deadline(30000);
    if (!SendRaw(socket, port, request, deadline))
        return 0;
    QByteArray response;
    while (!response.contains("\r\n") && !deadline.hasExpired()) {
        // A failed wait ends the loop only when the peer has gone; a mere timeout while still
        // connected keeps waiting until the 30 s deadline.
        if (!socket.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))))
            && socket.state() != QAbstractSocket::ConnectedState)
            break;
        response += socket.readAll();
    }
    response += socket.readAll();
    return StatusOf(response);
}

} // namespace

// QTest runs the private slots in declaration order and most share m_server and its store, so what
// one test uploads is still there for the later ones; tests that need a fresh store start their
// own StatServerProcess.
class tst_StatServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void authentication_data();
    void authentication();
    void configuration();
    void masterData();
    void texts();
    void answerEncodings_data();
    void answerEncodings();
    void answersByYear_data();
    void answersByYear();
    void answersNeedAKnownKey();

    void uploadRoundTrip();
    void refusedUploadStoresNothing_data();
    void refusedUploadStoresNothing();
    void masterDataUpload();
    void surveyLineHeld_data();
    void surveyLineHeld();
    void masterDataOutsideTheAccessYears();
    void concurrentUploads();
    void largeUpload();

    void controlFailUploads();
    void controlStatusAndDelay();
    void controlLog();
    void controlLogKeepsTheLatest();

    void badRequests_data();
    void badRequests();
    void restartKeepsTheStore();
    void passPhraseFromAFile();
    void refusedPassPhrases_data();
    void refusedPassPhrases();
    void https();

private:
    // Defaults to the Seetal account, the user most tests read and write.
    QString key(const QString &user = Seetal, const QString &password = SeetalPassword) const
    {
        return StatServerProcess::userKey(user, password);
    }
    // yearParam goes into the address unencoded, as digits or as a placeholder such as
    // config_aktuell, and the key is computed from user and password.
    StatServerProcess::Reply upload(const QString &yearParam, const QByteArray &body, const QString &user = Seetal,
                                    const QString &password = SeetalPassword)
    {
        return m_server.request("POST",
                                QStringLiteral("/upload_werte.php?jahr=%1&key=%2").arg(yearParam, key(user, password)),
                                body);
    }

    // Seed folder filled once in initTestCase; every server started by the tests is seeded from
    // it.
    QTemporaryDir m_seed;
    // Server shared by most tests; its state carries from one test to the next.
    StatServerProcess m_server;
};

// Must succeed before any test runs; QTest skips the whole class when it fails.
void tst_StatServer::initTestCase()
{
    // The demo data set, with a small text table of our own so that the
    // texts test does not depend on the full table.
    QVERIFY(m_seed.isValid());
    const QDir demo(QStringLiteral(OVIDOR_SOURCE_DIR "/data/demo"));
    // QVERIFY2 with the file name shows which copy failed.
    for (const char *name : {"Konfiguration_Ovidor.csv", "utilities.csv", "antworten.csv", "statserver.ini"})
        QVERIFY2(QFile::copy(demo.filePath(QLatin1String(name)), m_seed.filePath(QLatin1String(name))), name);
    QVERIFY(QFile::copy(QStringLiteral(OVIDOR_SOURCE_DIR "/statserver/testdata/Texte_Ovidor.csv"),
                        m_seed.filePath(QStringLiteral("Texte_Ovidor.csv"))));

    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    QVERIFY2(m_server.start(options), qPrintable(m_server.errorString()));
    // Later tests build authorization from this pass phrase, so a start that read no pass phrase
    // is caught here.
    QCOMPARE(m_server.passPhrase().size(), 17);
}

// The rows pin down the one accepted form: user "Ovidor" and the lower-case hex MD5 of the pass
// phrase, joined by ":" and base64-encoded after "Basic ".
void tst_StatServer::authentication_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    // toHex yields lower case, which the "upper-case digest" row turns against the server.
    const QByteArray md5 = QCryptographicHash::hash(m_server.passPhrase().toUtf8(), QCryptographicHash::Md5).toHex();
    QTest::newRow("none") << QByteArray() << 401;
    QTest::newRow("pass phrase instead of its digest") << "Basic " + ("Ovidor:" + m_server.passPhrase().toUtf8()).toBase64() << 401;
    QTest::newRow("upper-case digest") << "Basic " + ("Ovidor:" + md5.toUpper()).toBase64() << 401;
    QTest::newRow("other user") << "Basic " + ("Ovidar:" + md5).toBase64() << 401;
    QTest::newRow("not base64") << QByteArray("Basic Ovidor:") + md5 << 401;
    QTest::newRow("right") << "Basic " + ("Ovidor:" + md5).toBase64() << 200;
}

// Goes through QNetworkAccessManager directly so the Authorization header is exactly the row's, or
// absent.
void tst_StatServer::authentication()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_server.baseUrl().toString() + QStringLiteral("/auth_get_config.php")));
    if (!authorization.isEmpty())
        req.setRawHeader("Authorization", authorization);
    QNetworkReply *reply = nam.get(req);
    // QTRY spins the event loop until the reply finishes, for at most 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // A refusal must carry a Basic challenge and must not leak the configuration, whose header
    // line holds "Wert".
    if (status == 401) {
        QVERIFY(reply->rawHeader("WWW-Authenticate").startsWith("Basic "));
        QVERIFY(!reply->readAll().contains("Wert"));
    }
    delete reply;
}

void tst_StatServer::configuration()
{
    const auto r = m_server.request("GET", QStringLiteral("/auth_get_config.php"));
    QCOMPARE(r.status, 200);
    const QStringList lines = Lines(r.body);
    QVERIFY(lines.size() > 60);
    QCOMPARE(lines[0], QStringLiteral("id;Wert")); // lands in the client's header row
    QVERIFY(!r.body.contains("{HOST}"));
    QVERIFY(!r.body.contains("{SCHEME}"));

    // Reads id;value rows into a map; when an id repeats, the first value is kept.
    QMap<QString, QString> config;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = Fields(lines[i]);
        QCOMPARE(f.size(), 2);
        if (!config.contains(f[0]))
            config.insert(f[0], f[1]);
    }
    // The expected addresses below are built from this, so the server must fill in its actual host
    // and port.
    const QString host = m_server.hostAndPort();
    QCOMPARE(config.value(QStringLiteral("config_aktuell")), QStringLiteral("2025"));
    QCOMPARE(config.value(QStringLiteral("VersionMin")), QStringLiteral("1300"));
    QCOMPARE(config.value(QStringLiteral("VersionAktuell")), QStringLiteral("1305"));
    QCOMPARE(config.value(QStringLiteral("UrlStammdaten")), host + QStringLiteral("/stammdaten.php?key="));
    QCOMPARE(config.value(QStringLiteral("UrlWerteVorjahr")), host + QStringLiteral("/werte.php?jahr=config_vorjahr&key="));
    QCOMPARE(config.value(QStringLiteral("UrlUploadWerte")), host + QStringLiteral("/upload_werte.php?jahr=config_aktuell&key="));
    QCOMPARE(config.value(QStringLiteral("UrlAuswertung")), QStringLiteral("http://") + host + QStringLiteral("/auswertung.php?k="));
    for (int i = 0; i <= 8; ++i) {
        const QString guide = config.value(QStringLiteral("UrlWegleitung%1").arg(i));
        QVERIFY2(guide.startsWith(QStringLiteral("http://") + host + QLatin1Char('/')), qPrintable(guide));
        // The guides open without the client's basic authentication (a browser has none).
        QCOMPARE(m_server.request("GET", guide.mid(m_server.baseUrl().toString().size()), {}, {}, false).status, 200);
    }
    // Ids are zero-padded to two digits: t = 3 gives "Toleranz_t03".
    for (int t = 1; t <= 14; ++t)
        QVERIFY(config.value(QStringLiteral("Toleranz_t%1").arg(t, 2, 10, QLatin1Char('0'))).toInt() > 0);
    // Both id families must exist for every suffix from 01 to 27; their values are not checked.
    for (int c = 1; c <= 27; ++c) {
        QVERIFY(config.contains(QStringLiteral("BauBewKanton%1").arg(c, 2, 10, QLatin1Char('0'))));
        QVERIFY(config.contains(QStringLiteral("BetrBewKanton%1").arg(c, 2, 10, QLatin1Char('0'))));
    }

    // The portal address as the client builds it: value + key + "year=" + year.
    const QString portal = config.value(QStringLiteral("UrlAuswertung")) + key() + QStringLiteral("year=2024");
    // The value, the key and "year=2024" are joined with no separator, as the comment above gives
    // the client's rule.
    const auto page = m_server.request("GET", portal.mid(m_server.baseUrl().toString().size()), {}, {}, false);
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("Energie Seetal AG"));
    QVERIFY(page.body.contains("412.35"));
}

// A wrong password here still gets status 200, with "wrong" as the body, unlike werte.php, which
// answers 403.
void tst_StatServer::masterData()
{
    const auto wrong = m_server.request("GET", QStringLiteral("/stammdaten.php?key=") + key(Seetal, QStringLiteral("Seetal25")));
    QCOMPARE(wrong.status, 200);
    QCOMPARE(wrong.body.trimmed(), QByteArray("wrong"));

    const auto r = m_server.request("GET", QStringLiteral("/stammdaten.php?key=") + key());
    QCOMPARE(r.status, 200);
    QVERIFY(!r.body.startsWith("wrong"));
    const QStringList lines = Lines(r.body);
    // Two lines: the U-numbers, then the values in the same order.
    QCOMPARE(lines.size(), 2);
    const QStringList numbers = Fields(lines[0]);
    const QStringList values = Fields(lines[1]);
    // The order is compared exactly and is not sorted: U01010000 comes first, followed by
    // U01030000 and U01140000 before U01020000.
    const QStringList expected = QStringLiteral(
        "U01010000 U01030000 U01140000 U01170000 U01240000 U01260000 U01020000 U01050000 U01060000 U01070000 "
        "U01080000 U01090000 U01100000 U01110000 U01120000 U01130000 U01180000 U01190000 U01200000 U01210000 "
        "U01220000 U01230000 U01250000 U01270000 U01280000 U01290000 U01300000").split(QLatin1Char(' '));
    QCOMPARE(numbers, expected);
    QCOMPARE(values.size(), 27);
    // The value of the first number is the user number itself.
    QCOMPARE(values[0], Seetal);
    QCOMPARE(values[numbers.indexOf(QStringLiteral("U01020000"))], QStringLiteral("Energie Seetal AG"));
    QCOMPARE(values[numbers.indexOf(QStringLiteral("U01250000"))], QStringLiteral("1"));
    QCOMPARE(values[numbers.indexOf(QStringLiteral("U01260000"))], QStringLiteral("2016"));
    // A note holding ";" and double quotes comes back whole through the quoting.
    QCOMPARE(values[numbers.indexOf(QStringLiteral("U01240000"))],
             QStringLiteral("Hinweis: Netzlängen bitte gemäss GIS; \"Sanierungsverfahren\" siehe Wegleitung."));
}

// Reads the server's text table, which initTestCase replaced with the small test table.
void tst_StatServer::texts()
{
    const auto r = m_server.request("GET", QStringLiteral("/texte.php"));
    QCOMPARE(r.status, 200);
    const QStringList lines = Lines(r.body);
    QCOMPARE(lines.value(0), QStringLiteral("id;Text_DE;Text_FR;Text_IT"));
    // The second line has "1" in every column.
    QCOMPARE(Fields(lines.value(1)), QStringList({"1", "1", "1", "1"}));
    bool found = false;
    for (const QString &line : lines) {
        const QStringList f = Fields(line);
        // Row 1100 holds HTML with ";" inside a field yet splits into exactly four fields, so the
        // quoting survives the round trip; the third column is not checked.
        if (f.value(0) == QLatin1String("1100")) {
            found = true;
            QCOMPARE(f.size(), 4);
            QCOMPARE(f[1], QStringLiteral("<p class=\"info\">Bitte füllen Sie <b>alle</b> Felder aus; danke.</p>"));
            QCOMPARE(f[3], QStringLiteral("<p class=\"info\">Compilare <b>tutti</b> i campi.</p>"));
        }
    }
    QVERIFY(found);
}

// The rows cover q-values, spacing and case: q=0 refuses gzip even when written as "q=0.000", "*"
// accepts it, and Brotli alone or identity alone gets the plain text.
void tst_StatServer::answerEncodings_data()
{
    QTest::addColumn<QByteArray>("acceptEncoding");
    QTest::addColumn<bool>("gzip");
    QTest::newRow("nothing offered") << QByteArray() << false;
    QTest::newRow("gzip, deflate and br offered") << QByteArray("gzip, deflate, br") << true;
    QTest::newRow("Brotli only") << QByteArray("br") << false;
    QTest::newRow("gzip refused") << QByteArray("gzip;q=0, br") << false;
    QTest::newRow("gzip refused, spaced") << QByteArray("br, gzip ; q=0.000") << false;
    QTest::newRow("gzip weighted, upper case") << QByteArray("GZIP;q=0.5") << true;
    QTest::newRow("any coding") << QByteArray("*") << true;
    QTest::newRow("identity only") << QByteArray("identity") << false;
}

void tst_StatServer::answerEncodings()
{
    // Every client gets the same answers: compressed with gzip where it
    // accepts that, else as they are (never Brotli, which would cost the
    // server a tenth of a second per request for the text table).
    QFETCH(QByteArray, acceptEncoding);
    QFETCH(bool, gzip);
    const QString path = QStringLiteral("/werte.php?jahr=2024&key=") + key();
    // Written by hand so the Accept-Encoding header is exactly the row's; "Connection: close" lets
    // RawExchange read until the close.
    QByteArray request = "GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: "
                         + m_server.authorization() + "\r\nConnection: close\r\n";
    // A null row omits the header entirely, which differs from an empty one.
    if (!acceptEncoding.isNull())
        request += "Accept-Encoding: " + acceptEncoding + "\r\n";
    const RawReply raw = RawExchange(m_server.port(), request + "\r\n");
    QCOMPARE(raw.status, 200);
    // Content-Length must describe the bytes actually sent, that is the compressed size when gzip
    // is used.
    QCOMPARE(raw.header("Content-Length"), QByteArray::number(raw.body.size()));
    // Vary is required in both cases, since the same address answers in different encodings.
    QVERIFY(raw.header("Vary").contains("Accept-Encoding"));
    // The answers as the client's network stack decodes them.
    const auto decoded = m_server.request("GET", path);
    QCOMPARE(decoded.status, 200);
    QVERIFY(decoded.body.startsWith(AnswersHeader.toUtf8() + "\r\n"));
    // The text is large enough that gzip shrinks it, which the size comparison below relies on.
    QVERIFY(decoded.body.size() > 2000);
    if (gzip) {
        QCOMPARE(raw.header("Content-Encoding"), QByteArray("gzip"));
        // Every gzip stream starts with the two bytes 1F 8B.
        QVERIFY(raw.body.startsWith("\x1f\x8b"));
        QVERIFY(raw.body.size() < decoded.body.size());
        // The gzip trailer ends in the size of the whole text.
        QVERIFY(raw.body.size() > 4);
        // The last four bytes hold the uncompressed length as little-endian: a text of 3000 bytes
        // ends in B8 0B 00 00.
        const auto *tail = reinterpret_cast<const uchar *>(raw.body.constData() + raw.body.size() - 4);
        QCOMPARE(qFromLittleEndian<quint32>(tail), quint32(decoded.body.size()));
    } else {
        QCOMPARE(raw.header("Content-Encoding"), QByteArray());
        QCOMPARE(raw.body, decoded.body);
    }
}

// The placeholders resolve to fixed years (config_vorjahr to 2024, config_aktuell to 2025), and
// each row names one line known to be in the seed for that year.
void tst_StatServer::answersByYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("sameAs");
    QTest::addColumn<QString>("expectedLine");
    QTest::newRow("config_vorjahr") << "config_vorjahr" << "2024" << "2024;1000202;F01020401;412.35";
    QTest::newRow("config_aktuell") << "config_aktuell" << "2025" << "2025;1000202;F01020401;420.50";
    QTest::newRow("historical 2023") << "2023" << "2023" << "2023;1000202;F83010101;1";
}

void tst_StatServer::answersByYear()
{
    QFETCH(QString, year);
    QFETCH(QString, sameAs);
    QFETCH(QString, expectedLine);
    const auto r = m_server.request("GET", QStringLiteral("/werte.php?jahr=%1&key=%2").arg(year, key()));
    QCOMPARE(r.status, 200);
    const QStringList lines = Lines(r.body);
    QCOMPARE(lines.value(0), AnswersHeader);
    QVERIFY(lines.size() > 5);
    QVERIFY(lines.contains(expectedLine));
    // Every data line must have four fields, the resolved year, the requesting user and a
    // non-empty answer, so cleared answers are never served.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = Fields(lines[i]);
        QCOMPARE(f.size(), 4);
        QCOMPARE(f[0], sameAs);
        QCOMPARE(f[1], Seetal);
        QVERIFY(!f[3].isEmpty());
    }
    // The placeholder and the digits give the same answer.
    QCOMPARE(m_server.request("GET", QStringLiteral("/werte.php?jahr=%1&key=%2").arg(sameAs, key())).body, r.body);
}

void tst_StatServer::answersNeedAKnownKey()
{
    // A key from a wrong password is answered with 403, not with an empty table.
    QCOMPARE(m_server.request("GET", QStringLiteral("/werte.php?jahr=2024&key=") + key(Seetal, QStringLiteral("x"))).status, 403);
    // A user without answers gets the header only.
    const auto empty = m_server.request("GET", QStringLiteral("/werte.php?jahr=2016&key=") + key());
    QCOMPARE(empty.status, 200);
    QCOMPARE(Lines(empty.body), QStringList{AnswersHeader});
}

void tst_StatServer::uploadRoundTrip()
{
    // The remark holds a double space, a trailing space, a line break and accented letters, all of
    // which must be stored unchanged.
    const QString remark = QStringLiteral("Grössere Änderungen im Netz  Süd\nzweite Zeile, ü é è ");
    const auto r = upload(QStringLiteral("config_aktuell"),
                          AnswersBody({QStringLiteral("2025;1000202;F99010203;") + remark,
                                       QStringLiteral("2025;1000202;F01020402;1.45"),
                                       QStringLiteral("2025;1000202;F01020505;")}));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body.trimmed(), QByteArray("ok"));

    // Answers the upload does not name keep their values.
    QCOMPARE(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F99010203")), remark); // byte for byte
    QCOMPARE(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F01020402")), QStringLiteral("1.45"));
    QVERIFY(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F01020505")).isNull()); // cleared
    QVERIFY(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F01020401")) == QStringLiteral("420.50")); // untouched

    // Served back on one line each (a line break cannot travel in the line format).
    const QStringList lines = Lines(m_server.request("GET", QStringLiteral("/werte.php?jahr=2025&key=") + key()).body);
    QVERIFY(lines.contains(QStringLiteral("2025;1000202;F01020402;1.45")));
    // The cleared answer's old value must no longer be served.
    QVERIFY(!lines.contains(QStringLiteral("2025;1000202;F01020505;47.10")));
    QString served;
    // If several lines carried the number, the last one would win.
    for (const QString &l : lines)
        if (Fields(l).value(2) == QLatin1String("F99010203"))
            served = Fields(l).value(3);
    QCOMPARE(served, QString(remark).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void tst_StatServer::refusedUploadStoresNothing_data()
{
    QTest::addColumn<QString>("yearParam");
    QTest::addColumn<QByteArray>("body");
    // Every refused row also carries this valid line, so it must also be rejected: one bad line
    // refuses the whole upload.
    const QString good = QStringLiteral("2025;1000202;F99010212;sollte nicht gespeichert werden");
    QTest::newRow("foreign user number") << "config_aktuell" << AnswersBody({good, QStringLiteral("2025;1000303;F01020401;1.00")});
    QTest::newRow("year other than the address") << "config_aktuell" << AnswersBody({good, QStringLiteral("2024;1000202;F01020401;1.00")});
    // The lines say 2025 while the address says 2024.
    QTest::newRow("year of the address differs") << "2024" << AnswersBody({good});
    QTest::newRow("not an F-number") << "2025" << AnswersBody({good, QStringLiteral("2025;1000202;U01020000;x")});
    QTest::newRow("too few fields") << "2025" << AnswersBody({good, QStringLiteral("2025;1000202;F01020401")});
    // Built by hand, since AnswersBody always adds the header.
    QTest::newRow("no header") << "2025" << QByteArray("f-nummern=") + FormEncode(good + QStringLiteral("\r\n"));
}

void tst_StatServer::refusedUploadStoresNothing()
{
    QFETCH(QString, yearParam);
    QFETCH(QByteArray, body);
    const auto r = upload(yearParam, body);
    // A refusal still has status 200; it shows in a non-empty body other than "ok".
    QCOMPARE(r.status, 200);
    QVERIFY2(!r.body.startsWith("ok"), r.body.constData());
    QVERIFY(!r.body.isEmpty());
    QVERIFY(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F99010212")).isNull());
    // Compared with != because 2024 may already hold a value for this number.
    QVERIFY(m_server.storedAnswer(Seetal, 2024, QStringLiteral("F99010212")) != QStringLiteral("sollte nicht gespeichert werden"));
    // The line naming another user did not write into that user's answers either.
    QCOMPARE(m_server.storedAnswer(Thun, 2025, QStringLiteral("F01020401")), QStringLiteral("268.40"));
}

void tst_StatServer::masterDataUpload()
{
    // As the client sends it: the non-fixed rows, fields quoted when they hold ";" or a quote.
    auto send = [&](const QString &user, const QString &password, const QString &numbers, const QString &values) {
        const QString text = QStringLiteral("U-Nummer;") + numbers + QStringLiteral("\r\nWert;") + values;
        return m_server.request("POST", QStringLiteral("/upload_stammdaten.php?key=") + key(user, password),
                                "stammdaten=" + FormEncode(text));
    };
    // The first value is quoted because it holds ";" and doubled quotes; the upload also tries to
    // change four fixed fields and to set an unknown number.
    auto r = send(Seetal, SeetalPassword, QStringLiteral("U01020000;U01300000;U01260000;U01240000;U01010000;U01990000"),
                  QStringLiteral("\"Energie Seetal; \"\"Neu\"\" AG\";2030;2024;Notiz;1234567;x"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body.trimmed(), QByteArray("ok"));
    // Quoting is undone on storing: the doubled quotes become single ones.
    QCOMPARE(m_server.storedMaster(Seetal, QStringLiteral("U01020000")), QStringLiteral("Energie Seetal; \"Neu\" AG"));
    // What the association maintains stays as it was for a user's upload.
    QCOMPARE(m_server.storedMaster(Seetal, QStringLiteral("U01300000")), QStringLiteral("0"));
    QCOMPARE(m_server.storedMaster(Seetal, QStringLiteral("U01260000")), QStringLiteral("2016"));
    QVERIFY(m_server.storedMaster(Seetal, QStringLiteral("U01240000")).startsWith(QStringLiteral("Hinweis")));
    QCOMPARE(m_server.storedMaster(Seetal, QStringLiteral("U01010000")), Seetal);
    QVERIFY(m_server.storedMaster(Seetal, QStringLiteral("U01990000")).isNull());

    // The developer account may change them (admin mode), but not its id.
    r = send(Developer, DeveloperPassword, QStringLiteral("U01300000;U01260000;U01010000"), QStringLiteral("2030;2018;1234567"));
    QCOMPARE(r.body.trimmed(), QByteArray("ok"));
    QCOMPARE(m_server.storedMaster(Developer, QStringLiteral("U01300000")), QStringLiteral("2030"));
    QCOMPARE(m_server.storedMaster(Developer, QStringLiteral("U01260000")), QStringLiteral("2018"));
    // The account still gets its master data after the change.
    QCOMPARE(m_server.request("GET", QStringLiteral("/stammdaten.php?key=") + key(Developer, DeveloperPassword)).status, 200);
    QVERIFY(m_server.storedMaster(QStringLiteral("1234567"), QStringLiteral("U01010000")).isNull());

    // Broken two-line texts are refused.
    r = send(Seetal, SeetalPassword, QStringLiteral("U01020000;U01050000"), QStringLiteral("nur ein Wert"));
    QVERIFY(!r.body.startsWith("ok"));
}

void tst_StatServer::surveyLineHeld_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("answers"); // F-number;answer
    QTest::addColumn<bool>("accepted");
    // Thun: 2025 submitted. Seetal: 2024 submitted, 2025 in progress.
    QTest::newRow("submitted: a locked form's answer") << Thun << "Thun2025" << 2025 << QStringList{"F01020401;1.00"} << false;
    QTest::newRow("submitted: the master-data form's mark, status kept")
        << Thun << "Thun2025" << 2025 << QStringList{"F99010101;1", "F99010199;2"} << true;
    QTest::newRow("submitted: status back to in progress") << Thun << "Thun2025" << 2025 << QStringList{"F99010199;1"} << false;
    QTest::newRow("submitted: an allowed and a locked answer")
        << Thun << "Thun2025" << 2025 << QStringList{"F99010101;3", "F31010104;1.0"} << false;
    QTest::newRow("submitted past year") << Seetal << SeetalPassword << 2024 << QStringList{"F01020401;1.00"} << false;
    QTest::newRow("in progress") << Seetal << SeetalPassword << 2025 << QStringList{"F01020401;421.00", "F99010101;2"} << true;
    QTest::newRow("developer account, submitted year") << Developer << DeveloperPassword << 2024
                                                       << QStringList{"F01020401;5.00", "F99010199;1"} << true;
    // The access-year rows: years before the first and after the last access year are refused, and
    // the first and last years themselves are accepted.
    QTest::newRow("before the first access year") << Neuland << "Neu25gas" << 2024 << QStringList{"F01020401;1.00"} << false;
    QTest::newRow("first access year") << Neuland << "Neu25gas" << 2025 << QStringList{"F01020401;12.00"} << true;
    QTest::newRow("after the last access year") << Vaduz << "Vaduz023" << 2025 << QStringList{"F01020401;1.00"} << false;
    QTest::newRow("last access year") << Vaduz << "Vaduz023" << 2023 << QStringList{"F99010101;1"} << true;
}

void tst_StatServer::surveyLineHeld()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, year);
    QFETCH(QStringList, answers);
    QFETCH(bool, accepted);
    QStringList lines;
    QMap<QString, QString> before;
    // Each answer becomes a full line with year and user in front, and its stored value is
    // recorded first, so a refusal can be checked for having changed nothing.
    for (const QString &a : answers) {
        const QString fnumber = a.section(QLatin1Char(';'), 0, 0);
        lines.append(QStringLiteral("%1;%2;").arg(year).arg(user) + a);
        before.insert(fnumber, m_server.storedAnswer(user, year, fnumber));
    }
    // Uses digits, not a placeholder, so submitted past years can be addressed.
    const auto r = upload(QString::number(year), AnswersBody(lines), user, password);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body.startsWith("ok"), accepted);
    // A refusal names its reason after "fehler: ".
    if (!accepted)
        QVERIFY2(r.body.startsWith("fehler: "), r.body.constData());
    for (const QString &a : answers) {
        const QString fnumber = a.section(QLatin1Char(';'), 0, 0);
        // section(';', 1) keeps everything after the first ";", so the accepted case expects the
        // uploaded answer; a refused upload must leave even its allowed lines at their old values.
        QCOMPARE(m_server.storedAnswer(user, year, fnumber), accepted ? a.section(QLatin1Char(';'), 1) : before.value(fnumber));
    }
}

void tst_StatServer::masterDataOutsideTheAccessYears()
{
    // The master data belong to the survey being collected (2025); a
    // submitted survey leaves them open, as the master-data form stays open.
    auto send = [&](const QString &user, const QString &password, const QString &department) {
        const QString text = QStringLiteral("U-Nummer;U01050000\r\nWert;") + department;
        return m_server.request("POST", QStringLiteral("/upload_stammdaten.php?key=") + key(user, password),
                                "stammdaten=" + FormEncode(text)).body;
    };
    // A user whose access ended before the collected survey's year is refused, and nothing is
    // stored.
    QVERIFY(send(Vaduz, QStringLiteral("Vaduz023"), QStringLiteral("Netz Ost")).startsWith("fehler: "));
    QVERIFY(m_server.storedMaster(Vaduz, QStringLiteral("U01050000")) != QStringLiteral("Netz Ost"));
    // The reply must be exactly "ok", with nothing after it.
    QCOMPARE(send(Thun, QStringLiteral("Thun2025"), QStringLiteral("Gas und Wärme")), QByteArray("ok"));
    QCOMPARE(m_server.storedMaster(Thun, QStringLiteral("U01050000")), QStringLiteral("Gas und Wärme"));
    QCOMPARE(send(Neuland, QStringLiteral("Neu25gas"), QStringLiteral("Netzbetrieb Nord")), QByteArray("ok"));
}

void tst_StatServer::concurrentUploads()
{
    // Several connections at once (the store is shared by the server's threads).
    QNetworkAccessManager nam;
    // Thirty uploads, each with a read sent right after it, are issued without waiting, so several
    // connections are open at once.
    const int count = 30;
    int finished = 0, accepted = 0;
    for (int i = 1; i <= count; ++i) {
        QNetworkRequest req(QUrl(m_server.baseUrl().toString() + QStringLiteral("/upload_werte.php?jahr=2019&key=") + key()));
        req.setRawHeader("Authorization", m_server.authorization());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        // i + 100 gives distinct numbers from F83010101 to F83010130, so no two uploads overwrite
        // each other.
        const QString line = QStringLiteral("2019;1000202;F83010%1;%2").arg(i + 100).arg(i);
        QNetworkReply *reply = nam.post(req, AnswersBody({line}));
        // The lambda captures the counters by reference; QTRY_COMPARE below keeps them alive until
        // every reply has finished.
        connect(reply, &QNetworkReply::finished, this, [&, reply] {
            ++finished;
            if (reply->readAll() == "ok")
                ++accepted;
            reply->deleteLater();
        });
        // Reads in between.
        QNetworkRequest read(QUrl(m_server.baseUrl().toString() + QStringLiteral("/werte.php?jahr=2019&key=") + key()));
        read.setRawHeader("Authorization", m_server.authorization());
        QNetworkReply *r2 = nam.get(read);
        // The reads are only there to interleave with the writes; their results are not checked.
        connect(r2, &QNetworkReply::finished, r2, &QObject::deleteLater);
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished, count, 60000);
    QCOMPARE(accepted, count);
    const QStringList lines = Lines(m_server.request("GET", QStringLiteral("/werte.php?jahr=2019&key=") + key()).body);
    // The header plus one line per upload: every write arrived, and the seed has no 2019 answers
    // of this user.
    QCOMPARE(lines.size(), count + 1);
}

void tst_StatServer::largeUpload()
{
    // 600 answers (about 25 KB on the wire, more than the HTTP library's own
    // 8 KB limit for form bodies) arrive whole.
    StatServerProcess server;
    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines.append(QStringLiteral("2025;1000202;F9800%1;Wert %2").arg(i, 4, 10, QLatin1Char('0')).arg(i));
    const QByteArray body = AnswersBody(lines);
    // Checks the body really exceeds the size named in the comment above before it is sent.
    QVERIFY(body.size() > 20000);
    const auto r = server.request("POST", QStringLiteral("/upload_werte.php?jahr=2025&key=") + key(), body);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("ok"));
    QCOMPARE(server.storedAnswer(Seetal, 2025, QStringLiteral("F98000000")), QStringLiteral("Wert 0"));
    QCOMPARE(server.storedAnswer(Seetal, 2025, QStringLiteral("F98000599")), QStringLiteral("Wert 599"));
}

void tst_StatServer::controlFailUploads()
{
    // The next two uploads are to be refused with exactly "fehler" and store nothing; the third
    // goes through.
    QVERIFY(m_server.failUploads(2));
    const QByteArray body = AnswersBody({QStringLiteral("2025;1000202;F99010211;Bemerkung")});
    for (int i = 0; i < 2; ++i) {
        const auto r = upload(QStringLiteral("config_aktuell"), body);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("fehler"));
        QVERIFY(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F99010211")).isNull());
    }
    QCOMPARE(upload(QStringLiteral("config_aktuell"), body).body, QByteArray("ok"));
    QCOMPARE(m_server.storedAnswer(Seetal, 2025, QStringLiteral("F99010211")), QStringLiteral("Bemerkung"));

    // A refusal after some uploads got through (master data count as well).
    QVERIFY(m_server.failUploads(1, 2));
    QCOMPARE(upload(QStringLiteral("config_aktuell"), body).body, QByteArray("ok"));
    // A table with headers but no fields, accepted as "ok" and counted by the control.
    QCOMPARE(m_server.request("POST", QStringLiteral("/upload_stammdaten.php?key=") + key(),
                              "stammdaten=" + FormEncode(QStringLiteral("U-Nummer\r\nWert"))).body, QByteArray("ok"));
    QCOMPARE(upload(QStringLiteral("config_aktuell"), body).body, QByteArray("fehler"));
    QCOMPARE(upload(QStringLiteral("config_aktuell"), body).body, QByteArray("ok"));
}

void tst_StatServer::controlStatusAndDelay()
{
    // Two requests get 302 with an empty body; the third is answered normally again.
    QVERIFY(m_server.failWithStatus(QStringLiteral("/auth_get_config.php"), 302, 2));
    for (int i = 0; i < 2; ++i) {
        const auto r = m_server.request("GET", QStringLiteral("/auth_get_config.php"));
        QCOMPARE(r.status, 302);
        QVERIFY(r.body.isEmpty());
    }
    QCOMPARE(m_server.request("GET", QStringLiteral("/auth_get_config.php")).status, 200);

    // A forced status and a delay on the same path each apply once, and the 500 still arrives; the
    // delay's length is not measured.
    QVERIFY(m_server.failWithStatus(QStringLiteral("/texte.php"), 500, 1));
    QVERIFY(m_server.delay(QStringLiteral("/texte.php"), 100, 1));
    QCOMPARE(m_server.request("GET", QStringLiteral("/texte.php")).status, 500); // after the delay
    QCOMPARE(m_server.request("GET", QStringLiteral("/texte.php")).status, 200);
}

void tst_StatServer::controlLog()
{
    // After reset the log is empty, and the log() call itself adds nothing.
    QVERIFY(m_server.reset());
    QVERIFY(m_server.log().isEmpty());
    QCOMPARE(m_server.request("GET", QStringLiteral("/texte.php")).status, 200);
    const QByteArray body = AnswersBody({QStringLiteral("2025;1000202;F99010211;Zwei Wörter")});
    QCOMPARE(upload(QStringLiteral("config_aktuell"), body).body, QByteArray("ok"));
    // Exactly two entries: "method target" for the GET, and for the POST the raw form-encoded body
    // after a space; the control calls made around them are not logged.
    QCOMPARE(m_server.log(),
             QStringList({QStringLiteral("GET /texte.php"),
                          QStringLiteral("POST /upload_werte.php?jahr=config_aktuell&key=") + key() + QLatin1Char(' ')
                              + QString::fromLatin1(body)}));
    QVERIFY(m_server.reset());
    QVERIFY(m_server.log().isEmpty());
}

void tst_StatServer::controlLogKeepsTheLatest()
{
    // Five uploads of 3.5 MB each are more than the log keeps (16 MB): the
    // oldest go, the latest stay whole.
    QVERIFY(m_server.reset());
    // Letters in no order (a run of one letter would look like a compression
    // bomb to the client's network stack when it reads the log back).
    QByteArray filler(3 * 1024 * 1024 + 512 * 1024, 'a');
    // Fixed seed, so every run produces the same filler.
    quint32 state = 12345;
    for (char &c : filler) {
        // A linear congruential step wrapping modulo 2^32 through unsigned overflow; the letter
        // comes from the bits above bit 16, taken modulo 26.
        state = state * 1103515245u + 12345u;
        c = char('a' + (state >> 16) % 26);
    }
    const QString path = QStringLiteral("/upload_werte.php?jahr=2025&key=") + key();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_server.request("POST", path, "f-nummern=" + QByteArray::number(i) + filler).status, 200);
    QCOMPARE(m_server.request("GET", QStringLiteral("/auth_get_config.php")).status, 200);
    const QStringList log = m_server.log();
    qint64 size = 0;
    // Counts each line plus one separator; for this ASCII text characters equal bytes.
    for (const QString &line : log)
        size += line.size() + 1;
    QVERIFY2(size <= 16 * 1024 * 1024, qPrintable(QString::number(size)));
    // The GET is logged last and at least two uploads fit, so the log must keep three or more
    // entries.
    QVERIFY2(log.size() >= 3, qPrintable(QStringLiteral("%1 lines, %2 bytes").arg(log.size()).arg(size)));
    QCOMPARE(log.last(), QStringLiteral("GET /auth_get_config.php"));
    const QString newestUpload = log[log.size() - 2];
    // The newest upload is kept whole: its entry is the prefix plus the whole filler, not
    // shortened.
    QCOMPARE(newestUpload.size(), QString(QStringLiteral("POST ") + path + QStringLiteral(" f-nummern=4")).size() + filler.size());
    QVERIFY(newestUpload.startsWith(QStringLiteral("POST ") + path + QStringLiteral(" f-nummern=4") + QLatin1String(filler.left(100))));
    // The oldest upload, numbered 0, is dropped.
    QVERIFY(log.filter(QStringLiteral(" f-nummern=0") + QLatin1String(filler.left(100))).isEmpty());
    // Reset again so the large entries do not stay in the log for the remaining tests.
    QVERIFY(m_server.reset());
}

void tst_StatServer::badRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray auth = "Authorization: " + m_server.authorization() + "\r\n";
    const QByteArray k = key().toLatin1();
    // Every request carries valid authorization and asks for the close, so each row fails for its
    // own reason and RawStatus gets a complete exchange.
    auto get = [&](const QByteArray &target) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "Connection: close\r\n\r\n";
    };
    auto post = [&](const QByteArray &target, const QByteArray &body,
                    const QByteArray &type = "application/x-www-form-urlencoded") {
        return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "Content-Type: " + type
               + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    // A valid upload field holding only the header; rows append bad bytes to it.
    const QByteArray csv = "f-nummern=" + FormEncode(QStringLiteral("jahr;benutzernummer;fnummer;antwort\r\n"));
    QTest::newRow("master data without key") << get("/stammdaten.php") << 400;
    QTest::newRow("answers without year") << get("/werte.php?key=" + k) << 400;
    QTest::newRow("answers with a word as year") << get("/werte.php?jahr=letztes&key=" + k) << 400;
    QTest::newRow("broken escape in query") << get("/werte.php?jahr=2024&key=%G1") << 400;
    QTest::newRow("query not UTF-8") << get("/werte.php?jahr=2024&key=%FF%FE") << 400;
    QTest::newRow("key given twice") << get("/werte.php?jahr=2024&key=" + k + "&key=" + k) << 400;
    QTest::newRow("upload without field") << post("/upload_werte.php?jahr=2025&key=" + k, "werte=1") << 400;
    // The body ends in "%2", an escape missing its second digit.
    QTest::newRow("upload broken escape") << post("/upload_werte.php?jahr=2025&key=" + k, csv + "%2") << 400;
    // C3 must be followed by a byte from 80 to BF, so C3 28 is not valid UTF-8.
    QTest::newRow("upload not UTF-8") << post("/upload_werte.php?jahr=2025&key=" + k, csv + "%C3%28") << 400;
    QTest::newRow("upload as JSON") << post("/upload_werte.php?jahr=2025&key=" + k, "{}", "application/json") << 415;
    QTest::newRow("upload as multipart")
        << post("/upload_werte.php?jahr=2025&key=" + k,
                "--b\r\nContent-Disposition: form-data; name=\"f-nummern\"\r\n\r\nx\r\n--b--\r\n",
                "multipart/form-data; boundary=b")
        << 415;
    // Four MB of filler plus the field prefix puts the body just over the limit.
    QTest::newRow("upload over 4 MB") << post("/upload_werte.php?jahr=2025&key=" + k, csv + QByteArray(4 * 1024 * 1024, 'a')) << 413;
    // A key no user has is answered 403 before the body is looked at.
    QTest::newRow("master upload unknown key") << post("/upload_stammdaten.php?key=0123", "stammdaten=x") << 403;
    QTest::newRow("upload with GET") << get("/upload_werte.php?jahr=2025&key=" + k) << 405;
    QTest::newRow("unknown address") << get("/admin.php") << 404;
    QTest::newRow("test control without path") << get("/_test/status?code=500&count=1") << 400;
    // Not even a request line, and still answered with an HTTP 400.
    QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400;
}

void tst_StatServer::badRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // Only the status line is read, so a refusal sent before the body is read still counts.
    QCOMPARE(RawStatus(m_server.port(), request), status);
    // The server is still there and unchanged.
    QVERIFY(m_server.isRunning());
    QCOMPARE(m_server.request("GET", QStringLiteral("/auth_get_config.php")).status, 200);
}

void tst_StatServer::restartKeepsTheStore()
{
    // A server of its own, so the changed answer and the restarts do not touch m_server.
    StatServerProcess server;
    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    const QString path = QStringLiteral("/upload_werte.php?jahr=2025&key=") + key();
    QCOMPARE(server.request("POST", path, AnswersBody({QStringLiteral("2025;1000202;F01020401;270.00")})).body, QByteArray("ok"));

    // The same store again: not seeded anew.
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    QCOMPARE(server.storedAnswer(Seetal, 2025, QStringLiteral("F01020401")), QStringLiteral("270.00"));

    // --reseed puts the seed back.
    options.extraArgs = QStringList{QStringLiteral("--reseed")};
    // --reseed must restore the seed value, 420.50, over the uploaded 270.00.
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    QCOMPARE(server.storedAnswer(Seetal, 2025, QStringLiteral("F01020401")), QStringLiteral("420.50"));

    // A seed folder without a pass phrase: the server refuses to start.
    QTemporaryDir empty;
    options.seedDir = empty.path();
    options.passPhrase.clear();
    // An empty seed folder and no pass phrase of our own leave the server without one, so the
    // start must fail.
    QVERIFY(!server.start(options));
}

void tst_StatServer::passPhraseFromAFile()
{
    // A pass phrase of the operator's: handed over in a file, it replaces the
    // seed folder's and never shows on the command line.
    StatServerProcess server;
    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    // The given pass phrase replaces the seed's, as the comment above states and the test checks
    // next.
    options.passPhrase = QStringLiteral("Nur im Betrieb 2026");
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    QCOMPARE(server.request("GET", QStringLiteral("/auth_get_config.php")).status, 200);
    // Authorization built from the seed's pass phrase, which m_server still uses.
    const QByteArray withSeedPassPhrase = "GET /auth_get_config.php HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: "
                                          + m_server.authorization() + "\r\nConnection: close\r\n\r\n";
    // The seed's pass phrase no longer opens this server.
    QCOMPARE(RawStatus(server.port(), withSeedPassPhrase), 401);

    // /proc exists only on Linux-like systems; it lists the arguments separated by NUL bytes.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(server.processId()));
    if (!commandLine.open(QIODevice::ReadOnly))
        QSKIP("no /proc on this system");
    const QByteArray arguments = commandLine.readAll();
    // The file option must appear and the pass phrase itself must not.
    QVERIFY(arguments.contains("--auth-passphrase-file"));
    QVERIFY(!arguments.contains(options.passPhrase.toUtf8()));
}

void tst_StatServer::refusedPassPhrases_data()
{
    // A null array means no file is written; an empty but non-null one writes an empty file.
    QTest::addColumn<QByteArray>("fileContent"); // null: no file
    QTest::addColumn<QStringList>("arguments");  // "FILE" stands for the file
    // "FILE" is replaced by the temporary file path before start.
    const QStringList fromFile{QStringLiteral("--auth-passphrase-file"), QStringLiteral("FILE")};
    QTest::newRow("file missing") << QByteArray() << fromFile;
    QTest::newRow("file empty") << QByteArray("") << fromFile;
    // The first line holds only spaces, so it gives no pass phrase even though a second line
    // follows.
    QTest::newRow("first line blank") << QByteArray("  \nzweite Zeile\n") << fromFile;
    // Passing the pass phrase as an argument is refused even though a valid one is named.
    QTest::newRow("pass phrase on the command line")
        << QByteArray() << QStringList{QStringLiteral("--auth-passphrase"), QStringLiteral("Sichtbar 2026")};
}

void tst_StatServer::refusedPassPhrases()
{
    // The seed folder has a pass phrase; a pass phrase file that was named
    // but cannot serve is still an error, as is the pass phrase itself given
    // as an argument.
    QFETCH(QByteArray, fileContent);
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("passphrase"));
    // isNull, not isEmpty, so the "file empty" row still creates the file.
    if (!fileContent.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
    }
    // Turns the "FILE" marker into the real path.
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    StatServerProcess server;
    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    options.extraArgs = arguments;
    // The seed alone would supply a pass phrase, so only these arguments can make the start fail.
    QVERIFY(!server.start(options));
}

void tst_StatServer::https()
{
    StatServerProcess server;
    StatServerProcess::Options options;
    options.seedDir = m_seed.path();
    // The server is started to speak TLS only.
    options.https = true;
    QVERIFY2(server.start(options), qPrintable(server.errorString()));
    QCOMPARE(server.baseUrl().scheme(), QStringLiteral("https"));

    const auto config = server.request("GET", QStringLiteral("/auth_get_config.php"));
    QCOMPARE(config.status, 200);
    // With TLS the portal address is built with https as its scheme.
    QVERIFY(config.body.contains("UrlAuswertung;https://" + server.hostAndPort().toLatin1() + "/auswertung.php?k="));
    const auto master = server.request("GET", QStringLiteral("/stammdaten.php?key=") + key());
    QVERIFY(master.body.contains("Energie Seetal AG"));
    // Uploading and reading back the same answer works the same over TLS.
    QCOMPARE(server.request("POST", QStringLiteral("/upload_werte.php?jahr=config_aktuell&key=") + key(),
                            AnswersBody({QStringLiteral("2025;1000202;F99010212;über TLS")})).body,
             QByteArray("ok"));
    QCOMPARE(server.storedAnswer(Seetal, 2025, QStringLiteral("F99010212")), QStringLiteral("über TLS"));

    // Without the certificate trusted the handshake fails.
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(server.baseUrl().toString() + QStringLiteral("/auth_get_config.php")));
    req.setRawHeader("Authorization", server.authorization());
    // A plain QNetworkAccessManager with default settings does not trust the server's certificate,
    // so the handshake must fail.
    QNetworkReply *reply = nam.get(req);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    delete reply;

    // Plain HTTP to the HTTPS port is no request either.
    QCOMPARE(RawStatus(server.port(), "GET /auth_get_config.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"), 0);
    QVERIFY(server.isRunning());
}

// QTEST_MAIN supplies main(); the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_StatServer)
#include "tst_statserver.moc"
