#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The one splitter and writer of delimited text with double-quote quoting,
// used for server answers, local CSV files, imports, exports and the
// clipboard.

// Splits text into lines at CR LF, LF or CR. A line break at the very end
// does not start another (empty) line.
QStringList SplitLines(const QString &text);

// Splits one line at `separator` only. A field that begins with a double
// quote runs to its closing quote; doubled quotes inside become one quote
// and the enclosing quotes are dropped.
QStringList SplitDelimited(const QString &line, QChar separator);

enum class QuoteRule {
    // Quote a field holding a space, a control character, the separator or a
    // double quote (table exports, the pipeline CSV file).
    Export,
    // Quote a field holding the separator or a double quote (master-data body).
    SeparatorOrQuote,
    // Quote a field holding the separator, a line break or a double quote
    // (grid cells copied to the clipboard).
    SeparatorQuoteOrLineBreak,
};

QString QuoteField(const QString &field, QChar separator, QuoteRule rule);
QString JoinDelimited(const QStringList &fields, QChar separator, QuoteRule rule);

// Every line break (CR LF, CR or LF) replaced by `with`.
QString ReplaceLineBreaks(const QString &text, const QString &with);
