/*
 * Reads and writes delimited text with double-quote quoting. SplitLines cuts text at any line
 * break, and SplitDelimited then cuts each line into fields, undoing the quoting. In the other
 * direction, JoinDelimited puts the separator between fields and lets QuoteField wrap a field in
 * quotes when the chosen QuoteRule asks for it.
 */
#include "tables/Delimited.h"

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break, so the LF is skipped instead of ending a second, empty line;
        // "a\r\nb" gives "a" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a line. A trailing break adds nothing, and empty text
    // gives no lines.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList SplitDelimited(const QString &line, QChar separator)
{
    QStringList fields;
    const QStringView view(line);
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        if (i < n && line.at(i) == QLatin1Char('"')) {
            ++i;
            qsizetype run = i; // start of the quoted text not yet taken
            while (i < n) {
                if (line.at(i) != QLatin1Char('"')) {
                    ++i;
                    continue;
                }
                // Take the text before this quote; run then marks where the next piece starts.
                field.append(view.mid(run, i - run));
                if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                    field.append(QLatin1Char('"'));
                    i += 2;
                    run = i;
                    continue;
                }
                ++i;
                // -1 tells a closed quote apart from the unclosed case below.
                run = -1; // closed
                break;
            }
            if (run >= 0) // no closing quote: the rest of the line
                field.append(view.mid(run, i - run));
        }
        // Up to the next separator; after a closing quote this text belongs
        // to the field as it stands.
        const qsizetype separatorAt = line.indexOf(separator, i);
        const qsizetype end = separatorAt < 0 ? n : separatorAt;
        // Text between a closing quote and the separator is appended, e.g. `"a""b"x;c` gives
        // `a"bx` and `c`.
        if (field.isEmpty())
            field = line.mid(i, end - i);
        else
            field.append(view.mid(i, end - i));
        fields.append(field);
        i = end;
        // A trailing separator loops once more, so "a;" gives "a" and an empty field; an empty
        // line gives one empty field.
        if (i >= n)
            break;
        ++i; // the separator
    }
    return fields;
}

QString QuoteField(const QString &field, QChar separator, QuoteRule rule)
{
    bool quote = false;
    for (const QChar c : field) {
        // Export quotes any character at or below code 32, which covers space, CR and LF.
        // SeparatorOrQuote quotes only for the separator or a quote.
        if (c == separator || c == QLatin1Char('"') || (rule == QuoteRule::Export && c.unicode() <= 32)
            || (rule == QuoteRule::SeparatorQuoteOrLineBreak && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    QString escaped = field;
    // Inner quotes are doubled so that SplitDelimited reads each pair back as one quote.
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString JoinDelimited(const QStringList &fields, QChar separator, QuoteRule rule)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(QuoteField(fields[i], separator, rule));
    }
    return out;
}

QString ReplaceLineBreaks(const QString &text, const QString &with)
{
    QString t = text;
    // CR LF is replaced first so it becomes one `with`, not two.
    t.replace(QLatin1String("\r\n"), with);
    t.replace(QLatin1Char('\r'), with);
    t.replace(QLatin1Char('\n'), with);
    return t;
}
