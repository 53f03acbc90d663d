#include "tables/NumberRules.h"

#include <QLocale>

#include <cmath>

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

QString FormatFixed(double value, int decimals)
{
    decimals = qBound(0, decimals, 18);
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e10) {
        // Exponent notation: d.ddddddddd E sign exponent (at least `decimals`
        // exponent digits, at most four).
        QString mantissaExp = QString::number(value, 'e', 9);
        const qsizetype e = mantissaExp.indexOf(QLatin1Char('e'));
        const QString mantissa = mantissaExp.left(e);
        const int exponent = mantissaExp.mid(e + 1).toInt();
        const int expDigits = qBound(0, decimals, 4);
        return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               + QStringLiteral("%1").arg(std::abs(exponent), expDigits, 10, QLatin1Char('0'));
    }
    const double scale = std::pow(10.0, decimals);
    double rounded = value;
    if (magnitude * scale < 1e15)
        rounded = std::round(value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.00"
    return QString::number(rounded, 'f', decimals);
}

QString FormatOneDecimal(double value)
{
    return QString::asprintf("%.1f", value);
}
