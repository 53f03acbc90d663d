// The number rules: text to number (against the C library as judge), number
// to text (shape and rounding), and the key filters of the input fields.
#include "FuzzSupport.h"
#include "KnownIssues.h"

#include "tables/NumberRules.h"

#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

using fuzz::Show;

namespace {

bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 127)
            return false;
    return true;
}

// Parsing: a decimal reads when its trimmed text ("," as ".") has the shape
// [sign] digits [. digits] [e [sign] digits] with a digit in the mantissa and
// a finite value; it then reads as the C library reads it.
void checkParseDecimal(const QString &text)
{
    const double a = ParseDecimal(text, -1.5);
    const double b = ParseDecimal(text, -2.5);
    const bool parsed = a == b;

    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s = s.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const bool shaped = isAscii(s) && shape.match(s).hasMatch();
    double expected = 0;
    bool finite = false;
    if (shaped) {
        const QByteArray ascii = s.toLatin1();
        expected = std::strtod(ascii.constData(), nullptr);
        finite = std::isfinite(expected);
    }
    FUZZ_CHECK(parsed == (shaped && finite),
               Show(text) + (parsed ? QStringLiteral(" reads as %1").arg(a, 0, 'g', 17) : QStringLiteral(" does not read")));
    if (parsed) {
        FUZZ_CHECK(std::isfinite(a), Show(text));
        FUZZ_CHECK(a == expected || (a == 0 && expected == 0),
                   Show(text) + QStringLiteral(" reads as %1, not %2").arg(a, 0, 'g', 17).arg(expected, 0, 'g', 17));
    }
}

void checkParseInteger(const QString &text)
{
    const int a = ParseInteger(text, INT_MIN);
    const int b = ParseInteger(text, INT_MAX);
    const bool parsed = a == b;
    const QString s = text.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    bool fits = false;
    long long expected = 0;
    if (isAscii(s) && shape.match(s).hasMatch()) {
        errno = 0;
        const QByteArray ascii = s.toLatin1();
        expected = std::strtoll(ascii.constData(), nullptr, 10);
        fits = errno == 0 && expected >= INT_MIN && expected <= INT_MAX;
    }
    FUZZ_CHECK(parsed == fits, Show(text) + (parsed ? QStringLiteral(" reads as %1").arg(a) : QStringLiteral(" does not read")));
    if (parsed)
        FUZZ_CHECK(a == expected, Show(text) + QStringLiteral(" reads as %1").arg(a));
}

// Formatting: fixed notation with exactly the asked decimals (0 to 18), no
// "-0", at most ten integer digits, the nearest such text to the value;
// larger values in exponent notation with ten significant digits.
void checkFormatFixed(double value, int decimals)
{
    const QString out = FormatFixed(value, decimals);
    if (!std::isfinite(value))
        return;
    const int k = qBound(0, decimals, 18);
    const QByteArray ascii = out.toLatin1();
    const double back = std::strtod(ascii.constData(), nullptr);

    if (out.contains(QLatin1Char('E'))) {
        static const QRegularExpression exponent(QStringLiteral("^-?[1-9]\\.[0-9]{9}E[+-][0-9]{1,4}$"));
        FUZZ_CHECK(exponent.match(out).hasMatch(), QStringLiteral("%1 with %2 decimals -> ").arg(value, 0, 'g', 17).arg(decimals) + Show(out));
        FUZZ_CHECK(std::fabs(value) >= 9999999999.5, QStringLiteral("%1 -> ").arg(value, 0, 'g', 17) + Show(out));
        // Read back in long double: ten digits of the largest doubles lie
        // beyond the double range.
        const long double wide = std::strtold(ascii.constData(), nullptr);
        FUZZ_CHECK(std::fabs(wide - (long double)value) <= std::fabs((long double)value) * 5e-10L,
                   QStringLiteral("%1 -> ").arg(value, 0, 'g', 17) + Show(out));
        return;
    }
    static const QRegularExpression fixed[19] = {
#define FIXED_SHAPE(n) QRegularExpression(QStringLiteral("^-?[0-9]+") + (n ? QStringLiteral("\\.[0-9]{%1}").arg(n) : QString()) + QLatin1Char('$'))
        FIXED_SHAPE(0),  FIXED_SHAPE(1),  FIXED_SHAPE(2),  FIXED_SHAPE(3),  FIXED_SHAPE(4),
        FIXED_SHAPE(5),  FIXED_SHAPE(6),  FIXED_SHAPE(7),  FIXED_SHAPE(8),  FIXED_SHAPE(9),
        FIXED_SHAPE(10), FIXED_SHAPE(11), FIXED_SHAPE(12), FIXED_SHAPE(13), FIXED_SHAPE(14),
        FIXED_SHAPE(15), FIXED_SHAPE(16), FIXED_SHAPE(17), FIXED_SHAPE(18),
#undef FIXED_SHAPE
    };
    const QString detail = QStringLiteral("%1 with %2 decimals -> ").arg(value, 0, 'g', 17).arg(decimals) + Show(out);
    FUZZ_CHECK(fixed[k].match(out).hasMatch(), detail);
    FUZZ_CHECK(!(out.startsWith(QLatin1Char('-')) && back == 0), detail);
    const qsizetype integerDigits = out.indexOf(QLatin1Char('.')) < 0 ? out.size() : out.indexOf(QLatin1Char('.'));
    if (known::FormatFixedAtMostTenIntegerDigits)
        FUZZ_CHECK(integerDigits - (out.startsWith(QLatin1Char('-')) ? 1 : 0) <= 10, detail);
    // Nearest text: off by at most half a unit of the last decimal, and by
    // what binary floating point cannot tell apart.
    const double unit = std::pow(10.0, -k);
    const double slack = std::fabs(value) * 4e-16 + 1e-300;
    FUZZ_CHECK(std::fabs(back - value) <= unit / 2 + slack, detail);
    // Text to number and back is stable: the text reads as itself.
    FUZZ_CHECK(FormatFixed(ParseDecimal(out, 0), k) == out || std::fabs(value) * std::pow(10.0, k) >= 1e15, detail);
}

void checkFormatOneDecimal(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return;
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]+\\.[0-9]$"));
    const QString out = FormatOneDecimal(value);
    FUZZ_CHECK(shape.match(out).hasMatch(), QStringLiteral("%1 -> ").arg(value, 0, 'g', 17) + Show(out));
}

bool isPassingControl(ushort k)
{
    return k == 3 || k == 8 || k == 9 || k == 13 || k == 22 || k == 24;
}

// The key filters applied to every character of a typed text, as the fields
// do it: what gets through is what the field may hold.
void checkKeyFilters(const QString &typed)
{
    QString decimal, integer, text, memo;
    for (const QChar key : typed) {
        QChar d = key, i = key, t = key, m = key;
        DecimalKeyFilter(d);
        IntegerKeyFilter(i);
        TextKeyFilter(t);
        MemoKeyFilter(m);
        const QString shown = Show(QString(key));
        FUZZ_CHECK(d == QChar(0) || (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QLatin1Char('.')
                       || isPassingControl(d.unicode()),
                   shown);
        FUZZ_CHECK((key == QLatin1Char(',')) == (d == QLatin1Char('.') && key != QLatin1Char('.')), shown);
        FUZZ_CHECK(i == QChar(0) || (i >= QLatin1Char('0') && i <= QLatin1Char('9')) || isPassingControl(i.unicode()),
                   shown);
        FUZZ_CHECK(t == QChar(0) || t == key, shown);
        FUZZ_CHECK(m == QChar(0) || m == key || (key.unicode() == 13 && m == QLatin1Char(' ')), shown);
        // What passes once passes again unchanged.
        if (d != QChar(0)) {
            QChar again = d;
            DecimalKeyFilter(again);
            FUZZ_CHECK(again == d, shown);
        }
        if (d != QChar(0) && !isPassingControl(d.unicode()))
            decimal.append(d);
        if (i != QChar(0) && !isPassingControl(i.unicode()))
            integer.append(i);
        if (t != QChar(0))
            text.append(t);
        if (m != QChar(0))
            memo.append(m);
    }
    for (const QString &kept : {text, memo})
        FUZZ_CHECK(!kept.contains(QLatin1Char(';')) && !kept.contains(QLatin1Char('"')) && !kept.contains(QLatin1Char('\n'))
                       && !kept.contains(QLatin1Char('\r')),
                   Show(typed) + QStringLiteral(" -> ") + Show(kept));
    // Digits and points typed into a number field read as a number unless
    // there is no digit or more than one point.
    const bool digit = decimal.contains(QRegularExpression(QStringLiteral("[0-9]")));
    const bool reads = ParseDecimal(decimal, -1.5) == ParseDecimal(decimal, -2.5);
    if (decimal.size() <= 300)
        FUZZ_CHECK(reads == (digit && decimal.count(QLatin1Char('.')) <= 1), Show(decimal));
    if (!integer.isEmpty() && integer.size() <= 9)
        FUZZ_CHECK(ParseInteger(integer, -1) == integer.toInt(), Show(integer));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int decimals = input.ConsumeIntegralInRange(-2, 20);
    // Values near rounding edges come from decimal text more often than from
    // raw bits, so both are used.
    const double raw = input.ConsumeFloatingPoint<double>();
    const QString text = fuzz::ConsumeText(input);

    checkParseDecimal(text);
    checkParseInteger(text);
    checkKeyFilters(text);
    checkFormatFixed(raw, decimals);
    checkFormatOneDecimal(raw);
    const double fromText = ParseDecimal(text, 0);
    checkFormatFixed(fromText, decimals);
    checkFormatFixed(std::nextafter(fromText, HUGE_VAL), decimals);
    return 0;
}
