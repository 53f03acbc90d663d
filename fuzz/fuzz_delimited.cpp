// The delimited-text splitter and writer: line splitting, field splitting,
// quoting, and the agreement with the stand-in server's reader and writer of
// the same format (what one side writes, the other reads back unchanged).
#include "FuzzSupport.h"

#include "tables/Delimited.h"

#include "Text.h" // the stand-in server's line format

using fuzz::Show;

namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

void checkLines(const QString &text)
{
    const QStringList lines = SplitLines(text);
    qsizetype breaks = 0;
    QString withoutBreaks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i))) {
            withoutBreaks.append(text.at(i));
            continue;
        }
        ++breaks;
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    const bool openLast = !text.isEmpty() && !isBreak(text.back());
    FUZZ_CHECK(lines.size() == breaks + (openLast ? 1 : 0), Show(text) + QStringLiteral(" -> ") + Show(lines));
    FUZZ_CHECK(lines.join(QString()) == withoutBreaks, Show(text) + QStringLiteral(" -> ") + Show(lines));
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), Show(line));

    // Every kind of line break counts the same.
    const QString unified = ReplaceLineBreaks(text, QStringLiteral("\n"));
    FUZZ_CHECK(SplitLines(unified) == lines, Show(text));
    FUZZ_CHECK(!ReplaceLineBreaks(text, QStringLiteral(" ")).contains(QLatin1Char('\r')), Show(text));
}

void checkFields(const QString &line, QChar separator, QuoteRule rule)
{
    const QStringList fields = SplitDelimited(line, separator);
    FUZZ_CHECK(!fields.isEmpty(), Show(line));
    FUZZ_CHECK(fields.size() <= line.count(separator) + 1, Show(line) + QStringLiteral(" -> ") + Show(fields));
    if (!line.contains(QLatin1Char('"')))
        FUZZ_CHECK(fields == line.split(separator), Show(line) + QStringLiteral(" -> ") + Show(fields));

    // Written back and read again, the fields stay as they were read.
    const QString written = JoinDelimited(fields, separator, rule);
    FUZZ_CHECK(SplitDelimited(written, separator) == fields,
               Show(line) + QStringLiteral(" -> ") + Show(fields) + QStringLiteral(" -> ") + Show(written));

    // The server reads a ";" line the same way.
    if (separator == QLatin1Char(';') && fuzz::IsWellFormed(line)) {
        const QStringList server = fuzz::FromStd(statserver::SplitFields(fuzz::StdString(line.toUtf8()), ';'));
        FUZZ_CHECK(server == fields, Show(line) + QStringLiteral(": client ") + Show(fields)
                                         + QStringLiteral(", server ") + Show(server));
    }
}

void checkWrite(const QStringList &fields, QChar separator, QuoteRule rule)
{
    const QString written = JoinDelimited(fields, separator, rule);
    FUZZ_CHECK(SplitDelimited(written, separator) == fields, Show(fields) + QStringLiteral(" -> ") + Show(written));

    for (const QString &field : fields) {
        const QString quoted = QuoteField(field, separator, rule);
        bool needsQuotes = false;
        for (const QChar c : field)
            needsQuotes = needsQuotes || c == separator || c == QLatin1Char('"')
                          || (rule == QuoteRule::Export && c.unicode() <= 32);
        FUZZ_CHECK(needsQuotes == (quoted != field), Show(field) + QStringLiteral(" -> ") + Show(quoted));
        if (needsQuotes)
            FUZZ_CHECK(quoted.size() >= 2 && quoted.front() == QLatin1Char('"') && quoted.back() == QLatin1Char('"'),
                       Show(quoted));
    }

    // What the client writes for the server (the master-data body) and what
    // the server writes for the client (every answer) use one quoting rule.
    if (separator != QLatin1Char(';') || rule != QuoteRule::SeparatorOrQuote)
        return;
    bool wellFormed = true;
    std::vector<std::string> utf8;
    for (const QString &f : fields) {
        wellFormed = wellFormed && fuzz::IsWellFormed(f);
        utf8.push_back(fuzz::StdString(f.toUtf8()));
    }
    if (!wellFormed)
        return;
    FUZZ_CHECK(fuzz::FromStd(statserver::JoinFields(utf8)) == written,
               Show(fields) + QStringLiteral(": client ") + Show(written) + QStringLiteral(", server ")
                   + Show(fuzz::FromStd(statserver::JoinFields(utf8))));
    FUZZ_CHECK(fuzz::FromStd(statserver::SplitFields(fuzz::StdString(written.toUtf8()), ';')) == fields,
               Show(written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    static const QChar separators[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};
    const QChar separator = separators[input.ConsumeIntegralInRange(0, 2)];
    const QuoteRule rule = input.ConsumeBool() ? QuoteRule::Export : QuoteRule::SeparatorOrQuote;
    const QString text = fuzz::ConsumeText(input);

    checkLines(text);
    int checked = 0;
    for (const QString &line : SplitLines(text)) {
        if (++checked > 64)
            break;
        checkFields(line, separator, rule);
    }
    // The same text as a list of fields to write: one field per line, line
    // breaks inside fields allowed through the unit separator.
    QStringList fields = SplitLines(text);
    for (QString &f : fields)
        f.replace(QChar(0x1F), QLatin1Char('\n'));
    if (!fields.isEmpty())
        checkWrite(fields, separator, rule);
    return 0;
}
