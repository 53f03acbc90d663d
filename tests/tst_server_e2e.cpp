// The client against the stand-in statistics server: logins through the
// login panel over HTTPS and HTTP, the fallback to HTTP, the failed-login
// lock, version and access checks, historical years, and what the server
// stores after the uploads.
#include "server/HttpSession.h"
#include "server/rules/LoginAnswers.h"
#include "server/ServerSession.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include "windows/widgets/Tag.h"

// Registers TlsOutcome with Qt's meta-type system so that fallbackToHttp_data can use it as a
// column type and fallbackToHttp can read it back with QFETCH; both pass values through QVariant.
Q_DECLARE_METATYPE(TlsOutcome)

namespace {

// The deployment is given this as its web access host, and untrustedCertificateIsRefused expects
// the ConnectionFailed message to name it. Both must therefore use this same constant.
const QString WebHost = QStringLiteral("web.zelvo.example");

// A seed folder: the demo data, the small test text table when the demo
// has none, and the configuration changed by `edit` (key -> value, an
// empty value removes the key).
QString makeSeed(QTemporaryDir &dir, const QList<QPair<QString, QString>> &edit = {})
{
    // Copies every demo file into the fresh temporary folder. QFile::copy does not overwrite
    // existing files, but the folder starts empty, so every copy lands.
    const QDir demo(QStringLiteral(OVIDOR_SOURCE_DIR "/data/demo"));
    for (const QString &name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), dir.filePath(name));
    // The test text table is added only if the demo lacks one, so a demo copy always takes
    // precedence.
    if (!QFile::exists(dir.filePath(QStringLiteral("Texte_Ovidor.csv"))))
        QFile::copy(QStringLiteral(OVIDOR_SOURCE_DIR "/statserver/testdata/Texte_Ovidor.csv"),
                    dir.filePath(QStringLiteral("Texte_Ovidor.csv")));
    // Each edit first removes every line that starts with "key;", then inserts "key;value" at
    // index 1, just below the first line, unless the value is empty. For example, {"VersionMin",
    // "1306"} leaves exactly one "VersionMin;1306" line. Later edits are inserted above earlier
    // ones.
    if (!edit.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("Konfiguration_Ovidor.csv")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"));
        file.close();
        for (const auto &[key, value] : edit) {
            lines.removeIf([&](const QString &l) { return l.startsWith(key + QLatin1Char(';')); });
            if (!value.isEmpty())
                lines.insert(1, key + QLatin1Char(';') + value);
        }
        // An empty return tells callers that the seed could not be built; initTestCase checks for
        // it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    return dir.path();
}

// Builds client settings for one test server. Only an HTTPS server with trustCertificate set gets
// its certificate file as an extra CA, so passing false leaves that server's certificate
// untrusted.
DeploymentSettings settingsFor(const StatServerProcess &server, bool trustCertificate = true)
{
    DeploymentSettings s;
    s.setConfigHost(server.hostAndPort());
    s.setAuth(server.authUser(), server.passPhrase());
    s.setWebAccessHost(WebHost);
    if (server.https() && trustCertificate)
        s.setExtraCaFile(server.certificateFile());
    return s;
}

// Server log lines have the form "METHOD path[ body]", as the assertions in uploads show. Keeping
// only the "POST " lines lets historicalYear find the last upload among the GET requests of the
// login.
QStringList uploadsIn(const QStringList &log)
{
    QStringList out;
    for (const QString &line : log)
        if (line.startsWith(QLatin1String("POST ")))
            out.append(line);
    return out;
}

} // namespace

class TestServerE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void httpsLogin_data();
    void httpsLogin();
    void untrustedCertificateIsRefused();
    void trustChangeDropsConnections();
    void fallbackToHttp_data();
    void fallbackToHttp();
    void fiveWrongPasswordsLockTheButton();
    void versionMessages_data();
    void versionMessages();
    void accessYears_data();
    void accessYears();
    void historicalYear();
    void uploads();
    void timeOutThenSuccess();

private:
    // Both shared servers are started from this one seed folder, which lives for the whole run.
    // Tests that need different configuration or that change stored data start servers of their
    // own.
    QTemporaryDir seedDir;
    QString seed;
    StatServerProcess httpsServer;
    StatServerProcess httpServer;
};

// Starts the HTTPS server first and then the HTTP server from the same seed. QVERIFY2 prints the
// server's own error text if either start fails.
void TestServerE2E::initTestCase()
{
    seed = makeSeed(seedDir);
    QVERIFY(!seed.isEmpty());
    StatServerProcess::Options o;
    o.seedDir = seed;
    o.https = true;
    QVERIFY2(httpsServer.start(o), qPrintable(httpsServer.errorString()));
    o.https = false;
    QVERIFY2(httpServer.start(o), qPrintable(httpServer.errorString()));
}

// Runs after every test function. It restores the static timeouts that timeOutThenSuccess lowers,
// closes kept-alive connections so the next test does not reuse them, and resets both shared
// servers so that injected failures, delays and logs do not carry over.
void TestServerE2E::cleanup()
{
    HttpSession::timeouts() = HttpTimeouts();
    HttpSession::dropConnections();
    httpsServer.reset();
    httpServer.reset();
}

void TestServerE2E::cleanupTestCase()
{
    // Kept-alive connections are closed before the servers stop, the same order that
    // versionMessages keeps with its scope guard.
    HttpSession::dropConnections();
    httpsServer.stop();
    httpServer.stop();
}

void TestServerE2E::httpsLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("language");
    // The language column is the expected LanguageIndex: 1 German, 2 French, 3 Italian. The last
    // row is a user in their first survey year, whose expected language is German.
    QTest::newRow("1000202 German") << "1000202" << "Seetal24" << 1;
    QTest::newRow("1000404 French") << "1000404" << "LacVd024" << 2;
    QTest::newRow("1000505 Italian") << "1000505" << "Ceresio4" << 3;
    QTest::newRow("1000101 first year") << "1000101" << "Neu25gas" << 1;
}

void TestServerE2E::httpsLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, language);
    LoginPanelDriver d(settingsFor(httpsServer), true);
    TForm_Main &m = d.main();
    QCOMPARE(m.UrlScheme, QStringLiteral("https://"));
    d.login(user, password);
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    QCOMPARE(d.platform.messages(), QStringList());
    QVERIFY(d.lastStatus.startsWith(QStringLiteral("Verbindung wird geprüft...✔\n")));
    QCOMPARE(m.UrlScheme, QStringLiteral("https://"));
    QCOMPARE(m.LanguageIndex, language);
    // The credential hash kept by the form equals the server's user key, which also appears as the
    // key= parameter of the request URLs checked in other tests.
    QCOMPARE(m.CredentialHash, StatServerProcess::userKey(user, password));

    const SurveyTables &t = m.tables();
    QCOMPARE(t.GetUValue(QStringLiteral("U01010000")), user);
    // Master data and answers loaded at login are compared with what the server holds. An answer
    // the server has no record of is expected to be empty.
    QCOMPARE(t.GetUValue(QStringLiteral("U01020000")), httpsServer.storedMaster(user, QStringLiteral("U01020000")));
    QCOMPARE(t.GetConfigValue(QStringLiteral("config_aktuell")), QStringLiteral("2025"));
    for (const char *f : {"F01020401", "F99010199", "F83010101"}) {
        const QString fnumber = QString::fromLatin1(f);
        const QString saved = httpsServer.storedAnswer(user, 2025, fnumber);
        QCOMPARE(t.GetFValue(fnumber, ColAktuell), saved.isNull() ? QString() : saved);
        // Right after login the Server column matches the current column, so the loaded answers do
        // not count as local changes.
        QCOMPARE(t.GetFValue(fnumber, ColServer), t.GetFValue(fnumber, ColAktuell));
    }
    // The previous year's stored answer, 2024 for survey year 2025, fills the Vorjahr column.
    const QString previous = httpsServer.storedAnswer(user, 2024, QStringLiteral("F01020401"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColVorjahr), previous.isNull() ? QString() : previous);
}

void TestServerE2E::untrustedCertificateIsRefused()
{
    // Without the server's certificate among the trusted ones the TLS check
    // fails, and plain HTTP to a TLS-only server fails as well.
    LoginPanelDriver d(settingsFor(httpsServer, false), true);
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY(!d.onPages());
    QCOMPARE(d.platform.messages(), QStringList{Shown(BuiltInMessage::ConnectionFailed(WebHost))});
    QCOMPARE(httpsServer.log(), QStringList()); // nothing reached the server
    QCOMPARE(d.main().UrlScheme, QStringLiteral("http://"));

    // The request tells an untrusted certificate from other failures.
    const HttpConfig untrusted{httpsServer.authUser(), httpsServer.passPhrase(), {}, {}};
    // Requests an arbitrary path; the certificate check fails before the path matters, and
    // untrustedCertificate is filled.
    const HttpResult r = HttpSession(untrusted, 5000).get(httpsServer.baseUrl().toString() + QStringLiteral("/x"));
    QVERIFY(!r.ok);
    QVERIFY(!r.untrustedCertificate.isEmpty());
    // HTTPS against the plain HTTP port also fails, but not because of the certificate, so
    // untrustedCertificate stays empty. This is how the client tells the two failures apart.
    QVERIFY(HttpSession(untrusted, 5000).get(httpServer.baseUrl().toString().replace("http:", "https:")).untrustedCertificate.isEmpty());

    // A deployment without the plain fallback: the login stops at once and
    // names the reason; nothing goes out unencrypted.
    DeploymentSettings strict = settingsFor(httpsServer, false);
    strict.setPlainHttpFallback(false);
    LoginPanelDriver s(strict, true);
    s.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY(!s.onPages());
    QCOMPARE(s.platform.messages(), QStringList{Shown(BuiltInMessage::EncryptedConnectionFailed(TlsOutcome::Untrusted))});
    QCOMPARE(s.main().UrlScheme, QStringLiteral("https://"));
    QCOMPARE(tagOf(s.main().BitBtn_Login), 0);
    QCOMPARE(httpsServer.log(), QStringList());
}

void TestServerE2E::trustChangeDropsConnections()
{
    // A kept-alive TLS connection must not outlive the trust it was opened
    // with, in either direction.
    HttpConfig trusted{httpsServer.authUser(), httpsServer.passPhrase(), httpsServer.certificateFile(), {}};
    // Each HttpSession is new, but kept-alive connections are shared across sessions. Alternating
    // the trust four times checks both directions: a connection opened while trusted must not
    // serve an untrusted request, and a refused attempt must not block a later trusted one.
    HttpConfig untrusted = trusted;
    untrusted.extraCaFile.clear();
    const QString url = httpsServer.baseUrl().toString() + QStringLiteral("/auth_get_config.php");
    QVERIFY(!HttpSession(untrusted, 5000).get(url).ok);
    QVERIFY(HttpSession(trusted, 5000).get(url).ok);
    QVERIFY(!HttpSession(untrusted, 5000).get(url).ok);
    QVERIFY(HttpSession(trusted, 5000).get(url).ok);
}

void TestServerE2E::fallbackToHttp_data()
{
    // Row 1 enables TLS against the plain server, so the TLS attempt gets no TLS answer. Rows 2
    // and 3 answer the first config check with the given status once and expect
    // TlsOutcome::Unavailable.
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("status"); // answer of the first connection check; 0 = none
    QTest::addColumn<TlsOutcome>("why");
    QTest::newRow("no TLS listener") << true << 0 << TlsOutcome::NoTlsAnswer;
    QTest::newRow("check answered 302") << false << 302 << TlsOutcome::Unavailable;
    QTest::newRow("check answered 500") << false << 500 << TlsOutcome::Unavailable;
}

void TestServerE2E::fallbackToHttp()
{
    QFETCH(bool, tls);
    QFETCH(int, status);
    QFETCH(TlsOutcome, why);
    if (status)
        QVERIFY(httpServer.failWithStatus(QStringLiteral("/auth_get_config.php"), status, 1));
    LoginPanelDriver d(settingsFor(httpServer), tls);
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    // The connection line ends in "." and "✔"; the next lines say that the
    // connection is unencrypted and why.
    const QString note = BuiltInMessage::UnencryptedConnection(why).replace(QStringLiteral("||"), QStringLiteral("\n"));
    QVERIFY2(d.lastStatus.startsWith(QStringLiteral("Verbindung wird geprüft....✔\n") + note
                                     + QStringLiteral("\nKonfiguration wird geladen...✔")),
             qPrintable(d.lastStatus));
    QCOMPARE(d.main().UrlScheme, QStringLiteral("http://"));
    const QStringList log = httpServer.log();
    // Rows with a status log one more GET of auth_get_config.php, because the check answered with
    // that status is itself logged. The TLS attempt in row 1 never appears as a GET.
    QCOMPARE(log.filter(QStringLiteral("GET /auth_get_config.php")).size(), status ? 3 : 2);
}

void TestServerE2E::fiveWrongPasswordsLockTheButton()
{
    LoginPanelDriver d(settingsFor(httpServer));
    TForm_Main &m = d.main();
    const QString failed = Shown(BuiltInMessage::LoginFailed);
    // The login button's tag counts failed attempts, 1 through 5. Messages are cleared before each
    // attempt, so each check sees only that attempt's messages; the fifth attempt adds
    // TooManyFailures after LoginFailed.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        d.platform.clearBoxes();
        d.login(QStringLiteral("1000202"), QStringLiteral("falsch%1").arg(attempt));
        QCOMPARE(tagOf(m.BitBtn_Login), attempt);
        if (attempt < 5) {
            QCOMPARE(d.platform.messages(), QStringList{failed});
            QVERIFY(m.BitBtn_Login->isEnabled());
        }
    }
    QCOMPARE(d.platform.messages(), (QStringList{failed, Shown(BuiltInMessage::TooManyFailures)}));
    QVERIFY(!m.BitBtn_Login->isEnabled());
    // Only the button is locked; both edits stay enabled.
    QVERIFY(m.Edit_LoginBenutzername->isEnabled());
    QVERIFY(m.Edit_LoginPasswort->isEnabled());
    QVERIFY(!d.onPages());
    // Enter in the password edit does not get past the locked button.
    const int requests = httpServer.log().size();
    QTest::keyClick(m.Edit_LoginPasswort, Qt::Key_Return);
    QCOMPARE(httpServer.log().size(), requests);
}

void TestServerE2E::versionMessages_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("goesOn");
    // Going by these rows, the client's own version counts as at least 1305 and below 1306. The
    // last row removes both keys, because makeSeed drops keys given an empty value; without them
    // no message is shown and the login goes on.
    QTest::newRow("newer version available") << "1305" << "1306" << Shown(BuiltInMessage::NewVersionAvailable) << true;
    QTest::newRow("version unsupported") << "1306" << "1306" << Shown(BuiltInMessage::VersionUnsupported) << false;
    QTest::newRow("current version") << "1305" << "1305" << QString() << true;
    QTest::newRow("no version keys") << "" << "" << QString() << true;
}

void TestServerE2E::versionMessages()
{
    QFETCH(QString, min);
    QFETCH(QString, current);
    QFETCH(QString, message);
    QFETCH(bool, goesOn);
    // Each row needs its own seed and server because the configuration differs per row.
    QTemporaryDir dir;
    StatServerProcess::Options o;
    o.seedDir = makeSeed(dir, {{"VersionMin", min}, {"VersionAktuell", current}});
    StatServerProcess server;
    QVERIFY2(server.start(o), qPrintable(server.errorString()));
    // Kept-alive connections closed before the server stops, so it need not wait for them.
    const auto drop = qScopeGuard([] { HttpSession::dropConnections(); });
    LoginPanelDriver d(settingsFor(server));
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QCOMPARE(d.platform.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(d.onPages(), goesOn);
    // When the version is refused, the login stops before stammdaten.php is requested.
    if (!goesOn) // stopped before the master data
        QCOMPARE(server.log().filter(QStringLiteral("/stammdaten.php")), QStringList());
}

void TestServerE2E::accessYears_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("historicalYear"); // empty: the survey year
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("refused");
    // User 1000606 lost access after 2023, so only the historical year 2023 is allowed. User
    // 1000101 has access only from 2025 on, so 2023 is refused. Developer mode overrides the
    // refusal.
    QTest::newRow("access ended 2023, year 2025") << "1000606" << "Vaduz023" << "" << false << true;
    QTest::newRow("access ended 2023, year 2023") << "1000606" << "Vaduz023" << "2023" << false << false;
    QTest::newRow("access from 2025, year 2023") << "1000101" << "Neu25gas" << "2023" << false << true;
    QTest::newRow("developer mode is not refused") << "1000606" << "Vaduz023" << "" << true << false;
}

void TestServerE2E::accessYears()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, historicalYear);
    QFETCH(bool, admin);
    QFETCH(bool, refused);
    DeploymentSettings s = settingsFor(httpServer);
    // Developer mode needs the marker file to exist on the test platform and Shift+Ctrl held at
    // login. Non-admin rows still carry the developer settings, but they fail that check.
    s.setDeveloper(QStringLiteral("dev.marker"), QStringLiteral("9990001"), QStringLiteral("Entw2026"));
    LoginPanelDriver d(s);
    if (admin) {
        d.platform.existingFiles.insert(QStringLiteral("dev.marker"));
        d.platform.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    }
    if (!historicalYear.isEmpty())
        d.chooseHistoricalYear(historicalYear);
    d.login(user, password);
    QCOMPARE(d.main().AdminMode, admin);
    const QStringList messages = d.platform.messages();
    // (A survey of that year already submitted adds its information message.)
    QCOMPARE(messages.contains(Shown(BuiltInMessage::AccessDisabled)), refused);
    QCOMPARE(messages.contains(Shown(BuiltInMessage::LoginFailed)), false);
    QCOMPARE(d.onPages(), !refused);
    // A refused year is not counted as a failed login, so the tag stays 0.
    QCOMPARE(tagOf(d.main().BitBtn_Login), 0); // not a failed login
}

void TestServerE2E::historicalYear()
{
    LoginPanelDriver d(settingsFor(httpServer));
    TForm_Main &m = d.main();
    d.chooseHistoricalYear(QStringLiteral("2023"));
    d.login(QStringLiteral("1000606"), QStringLiteral("Vaduz023"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
    const QString key = StatServerProcess::userKey(QStringLiteral("1000606"), QStringLiteral("Vaduz023"));
    const QStringList log = httpServer.log();
    // Choosing 2023 loads answers for 2023 and for 2022 as the previous year.
    QVERIFY(log.contains(QStringLiteral("GET /werte.php?jahr=2022&key=") + key));
    QVERIFY(log.contains(QStringLiteral("GET /werte.php?jahr=2023&key=") + key));
    SurveyTables &t = m.tables();
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColAktuell), QStringLiteral("190.60"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020401"), ColVorjahr), QStringLiteral("196.12"));

    // An upload goes to the historical year only. That survey is submitted:
    // its locked forms are refused, the master-data form's mark is not.
    t.SetFValue(QStringLiteral("F01020401"), QStringLiteral("190.70"), ColAktuell);
    // The F0102 upload is still posted to jahr=2023, but the server refuses it: UploadAnswers
    // returns false and the stored value stays 190.60.
    QVERIFY(!m.server().UploadAnswers(QStringLiteral("F0102")));
    QVERIFY(uploadsIn(httpServer.log()).last().startsWith(QStringLiteral("POST /upload_werte.php?jahr=2023&key=") + key));
    QCOMPARE(httpServer.storedAnswer(QStringLiteral("1000606"), 2023, QStringLiteral("F01020401")), QStringLiteral("190.60"));
    t.SetFValue(QStringLiteral("F99010101"), QStringLiteral("1"), ColAktuell);
    // The F99010101 answer is accepted for 2023, and no 2025 record is created.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F99010101")));
    QVERIFY(uploadsIn(httpServer.log()).last().startsWith(QStringLiteral("POST /upload_werte.php?jahr=2023&key=") + key));
    QCOMPARE(httpServer.storedAnswer(QStringLiteral("1000606"), 2023, QStringLiteral("F99010101")), QStringLiteral("1"));
    QVERIFY(httpServer.storedAnswer(QStringLiteral("1000606"), 2025, QStringLiteral("F99010101")).isNull());
}

void TestServerE2E::uploads()
{
    // A server of its own: this test changes what it stores.
    StatServerProcess server;
    StatServerProcess::Options o;
    o.seedDir = seed;
    QVERIFY2(server.start(o), qPrintable(server.errorString()));
    // Declared after server, so the guard closes connections before the server stops.
    const auto drop = qScopeGuard([] { HttpSession::dropConnections(); });
    LoginPanelDriver d(settingsFor(server));
    TForm_Main &m = d.main();
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY(d.onPages());
    SurveyTables &t = m.tables();
    const QString user = QStringLiteral("1000202");
    const QString key = StatServerProcess::userKey(user, QStringLiteral("Seetal24"));
    // The seed sets NurAenderungenSpeichern to "1", so uploads send only changed answers.
    QCOMPARE(t.GetConfigValue(QStringLiteral("NurAenderungenSpeichern")), QStringLiteral("1"));

    // Nothing changed: no request at all.
    QVERIFY(server.reset());
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F0102")));
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F9901")));
    QCOMPARE(server.log(), QStringList());

    // Only the changed answers, byte for byte; the line break of the remark
    // travels as a blank.
    t.SetFValue(QStringLiteral("F99010211"), QStringLiteral("Grüße aus Zürich\r\nzweite Zeile"), ColAktuell);
    t.SetFValue(QStringLiteral("F01020402"), QStringLiteral("1.35"), ColAktuell);
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F9901")));
    // Only F99010211 matches the prefix F9901. The form field f-nummern carries a header line plus
    // one record, CRLF-separated (%0D%0A), with ';' encoded as %3B, spaces as '+', and UTF-8
    // percent-encoded. The remark's CRLF becomes a single space. The URL's jahr is the literal
    // config_aktuell, while the body carries 2025.
    QCOMPARE(server.log(), QStringList{QStringLiteral("POST /upload_werte.php?jahr=config_aktuell&key=") + key
                                       + QStringLiteral(" f-nummern=jahr%3Bbenutzernummer%3Bfnummer%3Bantwort%0D%0A"
                                                        "2025%3B1000202%3BF99010211%3BGr%C3%BC%C3%9Fe+aus+Z%C3%BCrich+"
                                                        "zweite+Zeile%0D%0A")});
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F99010211")), QStringLiteral("Grüße aus Zürich zweite Zeile"));
    // After a successful upload the Server column takes the value as sent, with the space in place
    // of the line break.
    QCOMPARE(t.GetFValue(QStringLiteral("F99010211"), ColServer), QStringLiteral("Grüße aus Zürich zweite Zeile"));
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F01020402")), QStringLiteral("1.30")); // other prefix

    // A refused upload changes neither the server nor the "Server" column.
    QVERIFY(server.failUploads(1));
    QVERIFY(!m.server().UploadAnswers(QStringLiteral("F0102")));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020402"), ColServer), QStringLiteral("1.30"));
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F01020402")), QStringLiteral("1.30"));
    // Saved again, it goes through.
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F0102")));
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F01020402")), QStringLiteral("1.35"));
    QCOMPARE(t.GetFValue(QStringLiteral("F01020402"), ColServer), QStringLiteral("1.35"));

    // Without "NurAenderungenSpeichern" every answer under the prefix goes,
    // empty ones too (which the server then holds as empty).
    KeyedTable &k = t.konfiguration();
    // Clears the value column of the NurAenderungenSpeichern row, which turns change-only uploads
    // off.
    k.setCell(1, k.findRow(QStringLiteral("NurAenderungenSpeichern")), QString());
    QVERIFY(server.reset());
    t.SetFValue(QStringLiteral("F01020403"), QStringLiteral("0.5"), ColAktuell);
    QVERIFY(m.server().UploadAnswers(QStringLiteral("F0102")));
    const QStringList posted = server.log();
    QCOMPARE(posted.size(), 1);
    // 13 line ends: one header and 12 records for prefix F0102. Unanswered numbers such as
    // F01020504 are sent with an empty answer.
    QCOMPARE(posted.first().count(QStringLiteral("%0D%0A")), 13); // header and 12 answers
    QVERIFY(posted.first().contains(QStringLiteral("2025%3B1000202%3BF01020504%3B%0D%0A")));
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F01020403")), QStringLiteral("0.5"));
    // Unchanged answers are sent as well and keep their stored values, for example F01020401 at
    // 420.50.
    QCOMPARE(server.storedAnswer(user, 2025, QStringLiteral("F01020401")), QStringLiteral("420.50"));

    // Master data: what the server stores, quoting included.
    KeyedTable &u = t.unummern();
    // The value is set directly in the master-data table with a quote and a semicolon. The server
    // then stores it unchanged, which shows the upload quoting survives the ';'-separated format.
    u.setCell(1, u.findRow(QStringLiteral("U01050000")), QStringLiteral("Netz \"Ost\"; Nord"));
    t.SetUValue(QStringLiteral("U01020000"), QStringLiteral("Energie Seetal AG (neu)"));
    QVERIFY(m.server().UploadMasterData());
    QCOMPARE(server.storedMaster(user, QStringLiteral("U01020000")), QStringLiteral("Energie Seetal AG (neu)"));
    QCOMPARE(server.storedMaster(user, QStringLiteral("U01050000")), QStringLiteral("Netz \"Ost\"; Nord"));
    // One refused master-data upload leaves the stored name at its previous value.
    QVERIFY(server.failUploads(1));
    t.SetUValue(QStringLiteral("U01020000"), QStringLiteral("Abgelehnt AG"));
    QVERIFY(!m.server().UploadMasterData());
    QCOMPARE(server.storedMaster(user, QStringLiteral("U01020000")), QStringLiteral("Energie Seetal AG (neu)"));
}

void TestServerE2E::timeOutThenSuccess()
{
    // The master data answers later than the (shortened) time-out: a failed
    // login; the next click gets through.
    HttpSession::timeouts().downloadMs = 600;
    QVERIFY(httpServer.delay(QStringLiteral("/stammdaten.php"), 3000, 1));
    LoginPanelDriver d(settingsFor(httpServer));
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QCOMPARE(d.platform.messages(), QStringList{Shown(BuiltInMessage::LoginFailed)});
    QVERIFY(!d.onPages());
    // The delay applied to one request only, so the second click, with a 10 s limit, gets through.
    HttpSession::timeouts().downloadMs = 10000;
    d.platform.clearBoxes();
    d.login(QStringLiteral("1000202"), QStringLiteral("Seetal24"));
    QVERIFY2(d.onPages(), qPrintable(d.platform.messages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestServerE2E)
#include "tst_server_e2e.moc"
