// The network side of HttpSession: one kept-alive QNetworkAccessManager for
// the process and the sending of one request (see server/HttpSession.h).
#include "netprint/HttpTransport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace netprint {

namespace {

// The QPointer becomes null if the manager is destroyed with the application object, and manager()
// then builds a new one.
QPointer<QNetworkAccessManager> sharedManager;
// What the kept-alive connections were opened with; a change of scheme,
// trusted CAs or proxy drops them (the manager keeps a connection per
// host:port together with the TLS settings of its first request).
QString lastTransport;

QString transportKey(const QUrl &url, const HttpConfig &c)
{
    // The NUL separator keeps the fields apart, so ("ab","c") and ("a","bc") give different keys.
    return QStringList{url.scheme(), c.extraCaFile, c.proxy.host, c.proxy.port, c.proxy.user, c.proxy.password}.join(
        QChar(0));
}

// The certificates of the extra CA file, read again only when the file
// changes: decoding them costs about a millisecond, on every request of a
// chain otherwise.
QList<QSslCertificate> extraCaCertificates(const QString &path)
{
    // These are function statics: the cache lives for the process and holds one file, and a
    // different path replaces it.
    static QString cachedPath;
    static QDateTime cachedModified;
    static qint64 cachedSize = -1;
    static QList<QSslCertificate> cached;
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    // A change of path, modification time or size reloads the file; an unchanged file reuses the
    // decoded list.
    if (path != cachedPath || modified != cachedModified || file.size() != cachedSize) {
        cached = QSslCertificate::fromPath(path, QSsl::Pem);
        cachedPath = path;
        cachedModified = modified;
        cachedSize = file.size();
    }
    return cached;
}

// The one network manager of the process (keeps connections alive).
QNetworkAccessManager &manager()
{
    if (!sharedManager) {
        sharedManager = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect comes back as its own 3xx answer, which send reports as a status error.
        sharedManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Replies stay alive after finishing because send owns each one and deletes it on return.
        sharedManager->setAutoDeleteReplies(false);
        // A new manager has no kept-alive connections, so the next send records its key without
        // clearing anything.
        lastTransport.clear();
    }
    return *sharedManager;
}

} // namespace

void dropConnections()
{
    if (sharedManager)
        sharedManager->clearConnectionCache();
    lastTransport.clear();
}

HttpResult send(const HttpConfig &config, const QByteArray &authorization, int timeoutMs, qint64 maxBody, bool isPost,
                const QString &address, const QByteArray &body)
{
    HttpResult result;
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    // Only absolute http and https addresses with a host go out; anything else fails before any
    // network use.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("invalid address: ") + address;
        return result;
    }

    // The proxy is set on every request, since the shared manager would otherwise keep the proxy
    // of a previous call.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (!config.proxy.host.isEmpty()) {
        bool portOk = false;
        const uint port = config.proxy.port.toUInt(&portOk);
        // An empty, non-numeric, zero or too large port fails: "8080" passes and "70000" is
        // rejected.
        if (!portOk || port == 0 || port > 65535) {
            result.error = QStringLiteral("invalid proxy port: ") + config.proxy.port;
            return result;
        }
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, config.proxy.host, quint16(port), config.proxy.user,
                              config.proxy.password);
    }

    QNetworkAccessManager &nam = manager();
    const QString transport = transportKey(url, config);
    // Clearing before the request keeps it from reusing a connection opened with other CAs or
    // another proxy.
    if (transport != lastTransport) {
        nam.clearConnectionCache();
        lastTransport = transport;
    }
    nam.setProxy(proxy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Authorization", authorization);
    // Peers are verified against the default CAs, plus those of the extra file when one is set.
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!config.extraCaFile.isEmpty())
            tls.addCaCertificates(extraCaCertificates(config.extraCaFile));
        request.setSslConfiguration(tls);
    }
    if (isPost)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    // The unique_ptr deletes the reply when send returns, on every path.
    std::unique_ptr<QNetworkReply> reply(isPost ? nam.post(request, body) : nam.get(request));

    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The errors are only collected; nothing ignores them, so the reply ends with an error and no
    // body.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            result.untrustedCertificate.append(e.errorString());
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        // The flag makes the abort happen once; with maxBody 1000, the first progress report above
        // 1000 bytes aborts.
        if (received > maxBody && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    deadline.start(timeoutMs);
    // A reply that has already finished would not emit finished into the loop, which would then
    // wait for the deadline.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // The status is read before the checks, so a failed reply still reports any status it got; it
    // is 0 where no HTTP answer arrived.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Timeout and size are tested before reply->error(), because their abort also sets an error
    // whose text would hide the real reason.
    if (timedOut)
        result.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    else if (tooLarge)
        result.error = QStringLiteral("answer larger than %1 bytes").arg(maxBody);
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status != 200)
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    else {
        result.body = reply->readAll();
        result.ok = true;
    }
    return result;
}

} // namespace netprint
