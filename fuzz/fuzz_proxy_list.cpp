// The system's proxy list read into the proxy host and port edits.
#include "FuzzSupport.h"
#include "KnownIssues.h"

#include "server/rules/ProxyList.h"

using fuzz::Show;

namespace {

// "[address]:port" with an address of hexadecimal digits, ":" and ".".
bool isBracketedHostWithPort(const QString &entry, QString &host, QString &port)
{
    if (!entry.startsWith(QLatin1Char('[')))
        return false;
    // For "[::1]:8080", close is 4: at least one address character lies between the brackets, and
    // a ":" must follow "]".
    const qsizetype close = entry.indexOf(QLatin1Char(']'));
    if (close < 2 || close + 1 >= entry.size() || entry.at(close + 1) != QLatin1Char(':'))
        return false;
    // c.unicode() > 127 rejects characters that isDigit accepts but that are not ASCII digits.
    for (qsizetype i = 1; i < close; ++i) {
        const QChar c = entry.at(i);
        if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
              || c == QLatin1Char(':') || c == QLatin1Char('.')) || c.unicode() > 127)
            return false;
    }
    // The host keeps its brackets, so "[::1]:8080" gives host "[::1]" and port "8080".
    host = entry.left(close + 1);
    port = entry.mid(close + 2);
    for (const QChar c : port)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    // The port is one to five ASCII digits; "[::1]:" or a six-digit port fails.
    return !port.isEmpty() && port.size() <= 5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString scheme = input.ConsumeBool() ? QStringLiteral("https://") : QStringLiteral("http://");
    const QString list = fuzz::ConsumeText(input);
    const ProxyEditChange change = ParseSystemProxyList(list, scheme);

    // Scheme prefixes are removed wherever they stand, in any letter case, before the separator
    // and the form are judged.
    QString stripped = list;
    stripped.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
    stripped.remove(QStringLiteral("https://"), Qt::CaseInsensitive);
    // ";" wins over a blank as the separator if the text holds any ";".
    const QChar separator = stripped.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(' ');
    const bool perProtocol = stripped.contains(QLatin1Char('='));

    // Empty text, or several entries without "=", must leave both edits as they are.
    if (stripped.isEmpty() || (!perProtocol && stripped.contains(separator)))
        FUZZ_CHECK(!change.changesSomething(), Show(list));
    // "http=" does not occur inside "https=", so each scheme needs its own entry.
    if (perProtocol && change.changesSomething()) {
        const QString prefix = scheme == QLatin1String("https://") ? QStringLiteral("https=") : QStringLiteral("http=");
        FUZZ_CHECK(stripped.contains(prefix), Show(list) + QStringLiteral(" for ") + scheme);
    }
    // A port never comes without a host.
    if (change.port) {
        FUZZ_CHECK(change.port->size() <= 10, Show(list) + QStringLiteral(" -> port ") + Show(*change.port));
        FUZZ_CHECK(change.host.has_value(), Show(list));
    }
    if (change.host) {
        FUZZ_CHECK(!change.host->contains(separator), Show(list) + QStringLiteral(" -> host ") + Show(*change.host));
        // Without known::ProxyListKeepsBracketedIpv6Hosts, no host may hold ":".
        if (!known::ProxyListKeepsBracketedIpv6Hosts)
            FUZZ_CHECK(!change.host->contains(QLatin1Char(':')), Show(list) + QStringLiteral(" -> host ") + Show(*change.host));
    }

    // A single proxy written as a bracketed IPv6 address keeps its address
    // (with or without the brackets).
    QString host, port;
    if (known::ProxyListKeepsBracketedIpv6Hosts && !perProtocol && isBracketedHostWithPort(stripped, host, port)) {
        FUZZ_CHECK((change.host == host || change.host == host.mid(1, host.size() - 2)) && change.port == port,
                   Show(list) + QStringLiteral(" -> ") + Show(change.host.value_or(QString())) + QStringLiteral(" ")
                       + Show(change.port.value_or(QString())));
    }
    return 0;
}
