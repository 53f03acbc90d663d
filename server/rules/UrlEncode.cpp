/*
 * Percent-encodes text for a form body, one UTF-8 byte at a time.
 */
#include "server/rules/UrlEncode.h"

QString UrlEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '*'
                          || b == '-' || b == '.' || b == '@' || b == '_';
        if (keep) {
            out.append(QLatin1Char(char(b)));
        } else if (b == ' ') {
            // A space becomes "+", the form-body convention, rather than "%20".
            out.append(QLatin1Char('+'));
        } else {
            out.append(QLatin1Char('%'));
            // High nibble first, then low nibble: "é" is UTF-8 C3 A9 and becomes "%C3%A9".
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0x0F]));
        }
    }
    return out;
}
