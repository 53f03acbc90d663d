#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// Runs the stand-in statistics server (OVIDOR_STATSERVER) for a test: starts
// it on a free loopback port, reads the port from its first line, and talks
// to it with the server's basic authentication. The server is stopped when
// the object goes away.
//
//     StatServerProcess server;
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     settings.setConfigHost(server.hostAndPort());
//     ...
//     QCOMPARE(server.storedAnswer("1000202", 2025, "F01020401"), "420.50");
class StatServerProcess
{
public:
    struct Options
    {
        bool https = false;     // serve HTTPS with a fresh self-signed certificate
        bool control = true;    // enable the /_test/ endpoints
        QString seedDir;        // empty: <source>/data/demo
        QString dbFile;         // empty: a new file in the helper's temporary folder
        QString passPhrase;     // empty: [Auth] PassPhrase of <seedDir>/statserver.ini;
                                // else handed over in a file of the helper's folder
        QString authUser;       // empty: [Auth] User of that file, else "Ovidor"
        QStringList extraArgs;  // passed on as they are (e.g. "--reseed")
        int startTimeoutMs = 30000;
    };

    struct Reply
    {
        int status = 0;         // HTTP status, 0 when none arrived
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;
    };

    StatServerProcess();
    ~StatServerProcess();
    StatServerProcess(const StatServerProcess &) = delete;
    StatServerProcess &operator=(const StatServerProcess &) = delete;

    // Starts the server and waits (with a deadline) for its first line.
    // Returns the port, or 0 with errorString() telling why.
    quint16 start(const Options &options);
    quint16 start() { return start(Options()); }
    // Closes the helper's connections and ends the server (SIGTERM, then kill).
    void stop();
    bool isRunning() const;
    qint64 processId() const;           // 0 when not running
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    bool https() const { return m_options.https; }
    QString hostAndPort() const;        // "127.0.0.1:PORT", the client's ConfigHost
    QUrl baseUrl() const;               // "http(s)://127.0.0.1:PORT"
    QString authUser() const { return m_authUser; }
    QString passPhrase() const { return m_passPhrase; }
    QByteArray authorization() const;   // value of the Authorization header
    QString certificateFile() const { return m_certFile; } // PEM, HTTPS only
    QList<QSslCertificate> caCertificates() const;
    QString workDir() const { return m_dir ? m_dir->path() : QString(); }
    QString dbFile() const { return m_dbFile; }
    QString seedDir() const { return m_options.seedDir; }

    // The key the client appends to user-specific addresses: lowercase hex
    // MD5 of the trimmed user id followed by the trimmed password.
    static QString userKey(const QString &user, const QString &password);

    // A blocking request with the server's basic authentication (unless
    // `authenticate` is false), its certificate trusted and redirects not
    // followed. `pathAndQuery` is sent as it stands (already URL-encoded).
    Reply request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = QByteArray(),
                  const QByteArray &contentType = "application/x-www-form-urlencoded", bool authenticate = true);

    // GET with authentication; the body when the status is 200, else a null
    // QByteArray. Meant for the /_test/ endpoints.
    QByteArray get(const QString &pathAndQuery);

    // Test controls (need Options::control).
    QStringList log();                  // "METHOD PATH?QUERY[ BODY]" per request
    bool reset();                       // empties the log, drops pending faults
    // The next `count` uploads are refused, after `after` more got through.
    bool failUploads(int count, int after = 0);
    bool failWithStatus(const QString &path, int status, int count);
    bool delay(const QString &path, int ms, int count);
    // The stored text; a null QString when nothing is stored.
    QString storedAnswer(const QString &user, int year, const QString &fNumber);
    QString storedMaster(const QString &user, const QString &uNumber);

private:
    bool makeCertificate(int timeoutMs);
    void fail(const QString &why);

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    QString m_dbFile, m_certFile, m_keyFile;
    QString m_authUser, m_passPhrase;
    QString m_error;
    quint16 m_port = 0;
};
