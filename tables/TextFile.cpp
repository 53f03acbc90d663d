/*
 * Reads and writes the local text files. Reading caps the size, decodes UTF-8 or Windows-1252 and
 * drops a byte-order mark; writing goes through QSaveFile and reports failure as text.
 */
#include "tables/TextFile.h"

#include "tables/TextDecoding.h"

#include <QFile>
#include <QSaveFile>

std::optional<QString> ReadTextFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reading one byte past the limit tells an exact fit from an overflow: with maxBytes 10, an
    // 11-byte file returns 11 bytes and is refused.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes)
        return std::nullopt;
    return TextFileContent(bytes);
}

QString TextFileContent(const QByteArray &bytes)
{
    QString text = DecodeUtf8OrWindows1252(bytes);
    // The mark is removed after decoding, as the single character U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString WriteTextFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // If commit is never reached, QSaveFile discards its temporary file and leaves the target
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}
