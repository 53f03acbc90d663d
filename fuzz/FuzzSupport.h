#pragma once

// What every fuzz target shares: reading text out of the input and checking
// properties. A property that does not hold prints what was seen and aborts,
// so that libFuzzer keeps the input as a crash artefact.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The text with every character outside printable ASCII written as \u{XXXX},
// so that a report shows exactly what was compared.
inline QString Show(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 32 && u < 127 && u != '\\')
            out.append(c);
        else
            out.append(QStringLiteral("\\u{%1}").arg(u, 4, 16, QLatin1Char('0')));
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

inline QString Show(const QStringList &list)
{
    QStringList shown;
    for (const QString &s : list)
        shown.append(Show(s));
    return QLatin1Char('[') + shown.join(QLatin1String(", ")) + QLatin1Char(']');
}

inline QString Show(const std::string &bytes)
{
    return Show(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
}

[[noreturn]] inline void Fail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "\n%s:%d: property does not hold: %s\n  %s\n", file, line, condition,
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

// Checks a property of the code under test; `detail` (a QString) is built only
// when the property fails.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail));                                                    \
    } while (0)

// How a target reads the rest of its input as text: as UTF-8 (invalid
// sequences become U+FFFD), or as raw UTF-16 code units (lone surrogates and
// every control character included), chosen by one byte of the input.
inline QString ConsumeText(FuzzedDataProvider &input, std::size_t maxBytes = ~std::size_t(0))
{
    const bool utf16 = input.ConsumeBool();
    const std::string bytes = maxBytes == ~std::size_t(0) ? input.ConsumeRemainingBytesAsString()
                                                          : input.ConsumeRandomLengthString(maxBytes);
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

inline QByteArray Bytes(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

inline std::string StdString(const QByteArray &bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// UTF-8 bytes as text; unlike QString::fromUtf8 a leading U+FEFF is kept,
// since it is a character of the field here, not a byte-order mark.
inline QString FromStd(const std::string &utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

inline QStringList FromStd(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &s : list)
        out.append(FromStd(s));
    return out;
}

// Whether the text survives the trip to UTF-8 and back unchanged (it holds
// no lone surrogate).
inline bool IsWellFormed(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

} // namespace fuzz
