// The local table files of the service mode (texts and configuration) and of
// the developer tools: decoding, rows, and the trip through an export and a
// new import.
#include "FuzzSupport.h"
#include "KnownIssues.h"

#include "tables/Delimited.h"
#include "tables/LocalTableFile.h"
#include "tables/TextFile.h"

#include "Text.h" // the stand-in server's UTF-8 check as an independent judge

using fuzz::Show;

namespace {

// The characters the Windows code page 1252 gives the bytes 0x80 to 0x9F;
// 0 where the code page leaves a byte undefined.
constexpr ushort Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void checkDecoding(const std::string &bytes, const QString &text)
{
    if (statserver::IsValidUtf8(bytes)) {
        // The decoder drops a byte-order mark, the file reader a second one.
        std::string expected = bytes;
        for (int i = 0; i < 2 && expected.rfind("\xEF\xBB\xBF", 0) == 0; ++i)
            expected.erase(0, 3);
        FUZZ_CHECK(fuzz::StdString(text.toUtf8()) == expected, Show(bytes) + QStringLiteral(" -> ") + Show(text));
        return;
    }
    // Not UTF-8: one character per byte of the Windows code page.
    FUZZ_CHECK(text.size() == qsizetype(bytes.size()), Show(bytes) + QStringLiteral(" -> ") + Show(text));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        const ushort c = text.at(qsizetype(i)).unicode();
        if (b < 0x80 || b >= 0xA0)
            FUZZ_CHECK(c == b, Show(bytes) + QStringLiteral(" -> ") + Show(text));
        else if (known::LocalFilesFallBackToWindows1252 && Windows1252High[b - 0x80] != 0)
            FUZZ_CHECK(c == Windows1252High[b - 0x80], Show(bytes) + QStringLiteral(" -> ") + Show(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString text = TextFileContent(fuzz::Bytes(bytes));
    checkDecoding(bytes, text);

    const QVector<QStringList> rows = LocalTableRows(text);
    qsizetype lines = 0;
    for (const QString &line : SplitLines(text))
        lines += line.isEmpty() ? 0 : 1;
    FUZZ_CHECK(rows.size() == lines, Show(text));

    // A table written out the way the developer export writes it (UTF-8,
    // quoted fields) and read in again gives the same rows. A row whose
    // written line would be empty is not a row on reading.
    QVector<QStringList> kept;
    QString exported;
    for (const QStringList &row : rows) {
        const QString line = JoinDelimited(row, QLatin1Char(';'), QuoteRule::Export);
        if (line.isEmpty())
            continue;
        kept.append(row);
        exported += line + QStringLiteral("\r\n");
    }
    // The decoder drops a byte-order mark and the file reader one more, so
    // up to two U+FEFF at the very start of a file are lost; they can only be
    // part of the header row's key, which no lookup reads.
    QVector<QStringList> expected = kept;
    for (int i = 0; i < 2 && i < exported.size() && exported.at(i) == QChar(0xFEFF); ++i)
        expected[0][0].remove(0, 1);
    if (!expected.isEmpty() && expected[0] == QStringList{QString()})
        expected.removeFirst(); // its line is empty now
    const QVector<QStringList> again = LocalTableRows(TextFileContent(exported.toUtf8()));
    FUZZ_CHECK(again == expected, Show(exported));
    return 0;
}
