#include "server/HttpSession.h"

#include "tables/TextDecoding.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

namespace {

QPointer<QNetworkAccessManager> sharedManager;
// What the kept-alive connections were opened with; a change of scheme,
// trusted CAs or proxy drops them (the manager keeps a connection per
// host:port together with the TLS settings of its first request).
QString lastTransport;

QString transportKey(const QUrl &url, const HttpConfig &c)
{
    return QStringList{url.scheme(), c.extraCaFile, c.proxy.host, c.proxy.port, c.proxy.user, c.proxy.password}.join(
        QChar(0));
}

// The certificates of the extra CA file, read again only when the file
// changes: decoding them costs about a millisecond, on every request of a
// chain otherwise.
QList<QSslCertificate> extraCaCertificates(const QString &path)
{
    static QString cachedPath;
    static QDateTime cachedModified;
    static qint64 cachedSize = -1;
    static QList<QSslCertificate> cached;
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    if (path != cachedPath || modified != cachedModified || file.size() != cachedSize) {
        cached = QSslCertificate::fromPath(path, QSsl::Pem);
        cachedPath = path;
        cachedModified = modified;
        cachedSize = file.size();
    }
    return cached;
}

} // namespace

int HttpTimeouts::forKind(RequestKind kind) const
{
    switch (kind) {
    case RequestKind::ConnectionCheck:
        return connectionCheckMs;
    case RequestKind::Download:
        return downloadMs;
    case RequestKind::Upload:
        return uploadMs;
    }
    return downloadMs;
}

QString HttpResult::text() const
{
    return DecodeUtf8OrWindows1252(body);
}

QString Md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

HttpSession::HttpSession(HttpConfig config, int timeoutMs) : m_config(std::move(config)), m_timeoutMs(timeoutMs)
{
}

HttpTimeouts &HttpSession::timeouts()
{
    static HttpTimeouts t;
    return t;
}

QNetworkAccessManager &HttpSession::manager()
{
    if (!sharedManager) {
        sharedManager = new QNetworkAccessManager(QCoreApplication::instance());
        sharedManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        sharedManager->setAutoDeleteReplies(false);
        lastTransport.clear();
    }
    return *sharedManager;
}

void HttpSession::dropConnections()
{
    if (sharedManager)
        sharedManager->clearConnectionCache();
    lastTransport.clear();
}

QByteArray HttpSession::basicAuthorization(const QString &user, const QString &passPhrase)
{
    const QByteArray credentials = user.toUtf8() + ':' + Md5Hex(passPhrase).toLatin1();
    return QByteArray("Basic ") + credentials.toBase64();
}

HttpResult HttpSession::get(const QString &url)
{
    return send(false, url, {});
}

HttpResult HttpSession::post(const QString &url, const QByteArray &formBody)
{
    return send(true, url, formBody);
}

HttpResult HttpSession::send(bool isPost, const QString &address, const QByteArray &body)
{
    HttpResult result;
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("invalid address: ") + address;
        return result;
    }

    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (!m_config.proxy.host.isEmpty()) {
        bool portOk = false;
        const uint port = m_config.proxy.port.toUInt(&portOk);
        if (!portOk || port == 0 || port > 65535) {
            result.error = QStringLiteral("invalid proxy port: ") + m_config.proxy.port;
            return result;
        }
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, m_config.proxy.host, quint16(port), m_config.proxy.user,
                              m_config.proxy.password);
    }

    QNetworkAccessManager &nam = manager();
    const QString transport = transportKey(url, m_config);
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
    request.setRawHeader("Authorization", basicAuthorization(m_config.authUser, m_config.authPassPhrase));
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_config.extraCaFile.isEmpty())
            tls.addCaCertificates(extraCaCertificates(m_config.extraCaFile));
        request.setSslConfiguration(tls);
    }
    if (isPost)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    std::unique_ptr<QNetworkReply> reply(isPost ? nam.post(request, body) : nam.get(request));

    bool timedOut = false;
    bool tooLarge = false;
    const qint64 maxBody = timeouts().maxBodyBytes;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            result.untrustedCertificate.append(e.errorString());
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > maxBody && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    deadline.start(m_timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut)
        result.error = QStringLiteral("no answer within %1 ms").arg(m_timeoutMs);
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
