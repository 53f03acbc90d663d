/*
 * Implements the request types: the time-out of each request kind, decoding of answer bodies, the
 * MD5 digest and the Basic authorization header. HttpSession itself holds no connection; each GET
 * or POST is handed to NetworkPrint together with the configuration, a freshly built authorization
 * header, the session's time-out and the process-wide body limit.
 */
#include "server/HttpSession.h"

#include "platform/NetworkPrint.h"
#include "tables/TextDecoding.h"

#include <QCryptographicHash>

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
    // Reached only for a value outside the three enumerators; it falls back to the download
    // time-out.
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
    // A function-local static, created on the first call; a change made by a test applies to every
    // later request in the process.
    static HttpTimeouts t;
    return t;
}

void HttpSession::dropConnections()
{
    NetworkPrint().dropConnections();
}

QByteArray HttpSession::basicAuthorization(const QString &user, const QString &passPhrase)
{
    // Example: user "u" gives "u:" followed by the 32 hex characters of the pass-phrase digest,
    // and that whole byte string is base64-encoded after "Basic ".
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
    // The authorization header is rebuilt from m_config on every send.
    return NetworkPrint().send(m_config, basicAuthorization(m_config.authUser, m_config.authPassPhrase), m_timeoutMs,
                               timeouts().maxBodyBytes, isPost, address, body);
}
