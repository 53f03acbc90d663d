/*
 * Turns the system's named-proxy list into changes for the host and port edits. It picks the entry
 * for the current URL scheme and splits it at its colon, or after a bracketed IPv6 host.
 */
#include "server/rules/ProxyList.h"

#include <QStringList>

namespace {

constexpr int MaxPortLength = 10;

// Host and port of "host:port" or "host"; without ":" the port stays. An
// IPv6 address in brackets ("[::1]:3128") is the host as a whole, without
// its brackets.
ProxyEditChange hostAndPort(const QString &text)
{
    ProxyEditChange change;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        // Without a closing bracket after position 0, the text falls through to the plain colon
        // split.
        if (close > 0) {
            change.host = text.mid(1, close - 1);
            if (text.mid(close + 1).startsWith(QLatin1Char(':')))
                change.port = text.mid(close + 2).left(MaxPortLength);
            return change;
        }
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        change.host = text;
        return change;
    }
    change.port = text.mid(colon + 1).left(MaxPortLength);
    change.host = text.left(colon);
    return change;
}

} // namespace

ProxyEditChange ParseSystemProxyList(const QString &list, const QString &urlScheme)
{
    QString text = list;
    text.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("https://"), Qt::CaseInsensitive);
    if (text.isEmpty())
        return {};

    const QChar separator = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(' ');

    if (text.contains(QLatin1Char('='))) {
        const QString prefix = urlScheme == QLatin1String("https://") ? QStringLiteral("https=") : QStringLiteral("http=");
        const QStringList entries = text.split(separator);
        for (const QString &entry : entries) {
            const qsizetype at = entry.indexOf(prefix);
            if (at < 0)
                continue;
            return hostAndPort(entry.mid(at + prefix.size()));
        }
        return {};
    }

    if (text.contains(separator))
        return {}; // several entries without protocol names
    return hostAndPort(text);
}
