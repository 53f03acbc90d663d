#include "tables/Delimited.h"

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    bool pending = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            pending = false;
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
            pending = true;
        }
    }
    if (pending)
        lines.append(current);
    return lines;
}

QStringList SplitDelimited(const QString &line, QChar separator)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        if (i < n && line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        field.append(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(c);
                ++i;
            }
            // Text between the closing quote and the next separator belongs
            // to the field as it stands.
            while (i < n && line.at(i) != separator)
                field.append(line.at(i++));
        } else {
            while (i < n && line.at(i) != separator)
                field.append(line.at(i++));
        }
        fields.append(field);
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
        if (c == separator || c == QLatin1Char('"') || (rule == QuoteRule::Export && c.unicode() <= 32)
            || (rule == QuoteRule::SeparatorQuoteOrLineBreak && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    QString escaped = field;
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
    t.replace(QLatin1String("\r\n"), with);
    t.replace(QLatin1Char('\r'), with);
    t.replace(QLatin1Char('\n'), with);
    return t;
}
