/*
 * Builds the message of an import report from text ids, filling each text's numbered placeholders
 * with the note's arguments.
 */
#include "forms/rules/ImportReport.h"

QString FillPlaceholders(const QString &text, const QStringList &args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) >= QLatin1Char('1') &&
            text.at(i + 1) <= QLatin1Char('9')) {
            const int n = text.at(i + 1).digitValue();
            // A placeholder number beyond the arguments stays as text, so "%1 of %3" with two
            // arguments keeps "%3".
            if (n <= args.size()) {
                out.append(args.at(n - 1));
                // The digit is skipped and the appended argument is never rescanned, which is what
                // leaves a "%2" inside an argument unchanged.
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString QuotedField(const QString &field)
{
    constexpr int Max = 24;
    // A longer field becomes its first 23 characters plus "…", 24 characters in all.
    return field.size() <= Max ? field : field.left(Max - 1) + QChar(0x2026);
}

QString ImportReport::message(const std::function<QString(int)> &text, int maxNotes) const
{
    QStringList lines{FillPlaceholders(text(ImportText::Taken), {QString::number(taken)})};
    if (notes.isEmpty())
        return lines.constFirst();
    lines.append(text(ImportText::NotTaken));
    for (int i = 0; i < notes.size() && i < maxNotes; ++i)
        lines.append(FillPlaceholders(text(notes[i].textId), notes[i].args));
    // With 15 notes and maxNotes 12, twelve notes are listed and text 2106 gets "3".
    if (notes.size() > maxNotes)
        lines.append(FillPlaceholders(text(ImportText::MoreNotes), {QString::number(notes.size() - maxNotes)}));
    return lines.join(QStringLiteral("\r\n"));
}
