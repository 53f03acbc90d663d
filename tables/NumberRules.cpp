#include "tables/NumberRules.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string_view>

NumberFormat NumberFormatSettings;

void ApplyNumberFormatDefaults()
{
    NumberFormatSettings.decimalSeparator = QLatin1Char('.');
    NumberFormatSettings.thousandSeparator.clear();
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

namespace {

// Ctrl+C, Backspace, Tab, Enter, Ctrl+V, Ctrl+X.
bool isPassingControl(QChar key)
{
    switch (key.unicode()) {
    case 3: case 8: case 9: case 13: case 22: case 24:
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Checks the shape [sign] digits [. digits] [e [sign] digits] with at least
// one mantissa digit, surrounding blanks allowed.
bool isDecimalShape(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && isAsciiDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        int exp = 0;
        while (i < n && isAsciiDigit(s[i])) {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    return i == n;
}

} // namespace

void DecimalKeyFilter(QChar &key)
{
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (!(isPassingControl(key) || isAsciiDigit(key) || key == QLatin1Char('.')))
        key = QChar(0);
}

void IntegerKeyFilter(QChar &key)
{
    if (!(isPassingControl(key) || isAsciiDigit(key)))
        key = QChar(0);
}

void TextKeyFilter(QChar &key)
{
    const ushort k = key.unicode();
    if (k == 10 || k == 13 || key == QLatin1Char('"') || key == QLatin1Char(';'))
        key = QChar(0);
}

void MemoKeyFilter(QChar &key)
{
    if (key.unicode() == 13)
        key = QLatin1Char(' ');
    const ushort k = key.unicode();
    if (k == 10 || key == QLatin1Char('"') || key == QLatin1Char(';'))
        key = QChar(0);
}

double ParseDecimal(const QString &text, double defaultValue)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s = s.trimmed();
    if (!isDecimalShape(s))
        return defaultValue;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    // The shape is a number's: a failed reading is a value beyond the range
    // of a double. Too large is no number; too small to tell from 0 is 0.
    if (!ok && v == 0 && std::isfinite(v))
        return 0.0;
    if (!ok || !std::isfinite(v))
        return defaultValue;
    return v;
}

int ParseInteger(const QString &text, int defaultValue)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return defaultValue;
    qsizetype i = (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == s.size())
        return defaultValue;
    for (; i < s.size(); ++i)
        if (!isAsciiDigit(s[i]))
            return defaultValue;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : defaultValue;
}

namespace {

// The shortest decimal digits that read back as `magnitude` (> 0): the text
// a person typed for a typed value. `digits` holds no leading or trailing
// zeros; the value is 0.digits x 10^point.
struct DecimalDigits
{
    QByteArray digits;
    int point = 0;
};

DecimalDigits shortestDigits(double magnitude)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(written.ptr - buffer));
    const std::size_t e = text.find('e');
    DecimalDigits d;
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits.append(c);
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.point = exponent + 1;
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    return d;
}

// The digits of `d` from the units' place (or its first digit, whichever is
// higher) down to 10^-decimals, rounded half away from zero on the decimal
// digits; the point sits `decimals` places from the end.
QByteArray roundedFixed(const DecimalDigits &d, int decimals)
{
    const int integerPlaces = qMax(d.point, 1);
    auto digitAt = [&](int index) { // index 0 is the first of d.digits
        return index >= 0 && index < d.digits.size() ? d.digits.at(index) : '0';
    };
    QByteArray fixed;
    const int first = d.point - integerPlaces;
    for (int i = 0; i < integerPlaces + decimals; ++i)
        fixed.append(digitAt(first + i));
    if (digitAt(d.point + decimals) >= '5') {
        int i = int(fixed.size()) - 1;
        while (i >= 0 && fixed[i] == '9')
            fixed[i--] = '0';
        if (i >= 0)
            ++fixed[i];
        else
            fixed.prepend('1');
    }
    return fixed;
}

// d rounded half away from zero to `significant` digits.
DecimalDigits roundedSignificant(DecimalDigits d, int significant)
{
    if (d.digits.size() <= significant) {
        d.digits.append(QByteArray(significant - d.digits.size(), '0'));
        return d;
    }
    const bool up = d.digits.at(significant) >= '5';
    d.digits.truncate(significant);
    if (up) {
        int i = significant - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits = '1' + QByteArray(significant - 1, '0');
            ++d.point;
        }
    }
    return d;
}

} // namespace

QString FormatFixed(double value, int decimals)
{
    decimals = qBound(0, decimals, 18);
    if (!std::isfinite(value))
        return QString::number(value);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    const DecimalDigits d = shortestDigits(magnitude);

    QByteArray fixed = roundedFixed(d, decimals);
    QByteArray integerPart = fixed.left(fixed.size() - decimals);
    while (integerPart.size() > 1 && integerPart.startsWith('0'))
        integerPart.remove(0, 1);
    if (integerPart.size() <= 10) {
        const QByteArray fraction = fixed.right(decimals);
        const bool zero = integerPart == "0" && fraction.count('0') == fraction.size();
        QString text = QString::fromLatin1(integerPart);
        if (decimals > 0)
            text += QLatin1Char('.') + QString::fromLatin1(fraction);
        return negative && !zero ? QLatin1Char('-') + text : text; // no "-0.00"
    }

    // More than 10 integer digits once rounded: exponent notation with 10
    // significant digits, d.ddddddddd E sign exponent (at least `decimals`
    // exponent digits, at most four).
    const DecimalDigits m = roundedSignificant(d, 10);
    const int exponent = m.point - 1;
    const int expDigits = qBound(0, decimals, 4);
    const QString mantissa = QString::fromLatin1(m.digits.left(1)) + QLatin1Char('.') + QString::fromLatin1(m.digits.mid(1));
    return (negative ? QStringLiteral("-") : QString()) + mantissa + QLatin1Char('E')
           + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1").arg(std::abs(exponent), expDigits, 10, QLatin1Char('0'));
}

QString FormatOneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}
