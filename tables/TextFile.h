#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Local text files: the tables of the offline mode, the developer exports and
// the CSV exchange of the list pages.

// The text of a file: UTF-8, or the Windows code page of older files when the
// bytes are not UTF-8; a leading byte-order mark is dropped. Nothing when the
// file cannot be read or holds more than `maxBytes`.
std::optional<QString> ReadTextFile(const QString &path, qint64 maxBytes = 16 * 1024 * 1024);

// The text of a file's bytes, as ReadTextFile reads it.
QString TextFileContent(const QByteArray &bytes);

// Writes `bytes` through a temporary file that replaces `path` only once it
// is complete, so that a failed write leaves an existing file as it was.
// Returns the empty text on success, else "path: reason".
QString WriteTextFile(const QString &path, const QByteArray &bytes);
