#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The kinds of request, each with its own time-out.
enum class RequestKind {
    ConnectionCheck, // the first request of the login
    Download,        // configuration, master data, texts, previous-year and saved values
    Upload,          // master data and answers
};

// Time-outs of every request in milliseconds and the largest answer body
// accepted. One object for the whole process; tests shorten the values here.
struct HttpTimeouts
{
    int connectionCheckMs = 5000;
    int downloadMs = 10000;
    int uploadMs = 200000;
    qint64 maxBodyBytes = qint64(64) * 1024 * 1024;

    int forKind(RequestKind kind) const;
};

// The proxy as typed into the login panel; an empty host means no proxy.
struct ProxySettings
{
    QString host;
    QString port;
    QString user;
    QString password;
};

// Everything a request is configured with besides its address and time-out.
struct HttpConfig
{
    QString authUser;       // HTTP basic authentication user
    QString authPassPhrase; // sent as the lowercase hex MD5 digest
    QString extraCaFile;    // PEM file of further trusted CA certificates, may be empty
    ProxySettings proxy;
};

struct HttpResult
{
    bool ok = false; // sent, answered in time, status 200
    int status = 0;  // HTTP status, 0 when there was no answer
    QByteArray body; // only when ok
    QString error;   // what went wrong, for diagnostics
    // Why the server's certificate was not trusted, when that ended the
    // request; empty for every other outcome (a TLS peer that does not
    // answer with TLS included).
    QStringList untrustedCertificate;

    // The body as text: UTF-8, else Windows-1252, like the local files.
    QString text() const;
};

// One request: built with its time-out and settings, sent once, freed
// afterwards. Sending blocks in a local event loop that paints the windows
// but holds back user input, and ends at the time-out at the latest.
// Redirects are not followed; TLS peers are verified against the system CAs
// and the extra CA file, and a certificate that is not trusted ends the
// request. The address is read tolerantly and sent as it stands: characters
// that cannot go into a request line as they are (a space, "{", "|") are
// percent-encoded, escapes already in it are kept (those of letters, digits
// and "-._~" go out as the character itself, which names the same
// resource).
class HttpSession
{
public:
    HttpSession(HttpConfig config, int timeoutMs);

    HttpResult get(const QString &url);
    // POST with content type application/x-www-form-urlencoded.
    HttpResult post(const QString &url, const QByteArray &formBody);

    // Closes kept-alive connections and forgets cached credentials.
    static void dropConnections();
    static HttpTimeouts &timeouts();

    // "Basic " + base64(user ":" md5hex(passPhrase)).
    static QByteArray basicAuthorization(const QString &user, const QString &passPhrase);

private:
    HttpResult send(bool isPost, const QString &url, const QByteArray &body);

    HttpConfig m_config;
    int m_timeoutMs;
};

// Lowercase hexadecimal MD5 digest of the UTF-8 bytes of `text`.
QString Md5Hex(const QString &text);
