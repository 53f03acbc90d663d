#pragma once

#include <QByteArray>
#include <QString>

// Text that arrives as bytes (server answers, local table files): UTF-8 when
// the bytes are valid UTF-8, else the Windows code page 1252 of older files
// and systems (Latin-1 plus the euro sign, typographic quotes and dashes in
// 0x80-0x9F). Every byte sequence decodes; nothing is dropped.
QString DecodeUtf8OrWindows1252(const QByteArray &bytes);

// Windows-1252 alone. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) keep their code point, as Windows maps them.
QString DecodeWindows1252(const QByteArray &bytes);
