#pragma once

#include <QChar>
#include <QColor>
#include <QString>

// Number entry and display rules shared by every form. Nothing here depends
// on the system's regional settings: "." is the only decimal separator and no
// thousands separator is ever written.

// The number-format record used by all conversions of survey values.
struct NumberFormat
{
    QChar decimalSeparator = QLatin1Char('.');
    QString thousandSeparator;
};
extern NumberFormat NumberFormatSettings;

// Sets "." as the decimal separator of NumberFormatSettings and of the
// process-wide default number format.
void ApplyNumberFormatDefaults();

// Key filters: each gets the typed character and leaves it, replaces it or
// sets it to QChar(0), which drops the key.
void DecimalKeyFilter(QChar &key);
void IntegerKeyFilter(QChar &key);
void TextKeyFilter(QChar &key);
void MemoKeyFilter(QChar &key);

// Text to number; the default is returned for anything that does not read as
// a number ("," counts as ".").
double ParseDecimal(const QString &text, double defaultValue);
// Plain decimal integer (optional sign); anything else gives the default.
int ParseInteger(const QString &text, int defaultValue);

// Fixed notation with "." and exactly `decimals` digits after the point. The
// rounding works on the decimal text of the value (the shortest one that
// reads back as it, so the text the user typed), half away from zero: 1.005
// gives "1.01" as a person computes it, not the "1.00" of the binary double.
// A result with more than 10 integer digits once rounded falls back to
// exponent notation with 10 significant digits.
QString FormatFixed(double value, int decimals);

// The "%.1f" display format of computed figures.
QString FormatOneDecimal(double value);

// Background colours of input fields and comparisons with the previous year.
inline const QColor InputColor{0xFF, 0xFF, 0x9B};
inline const QColor MatchColor{0x00, 0xFF, 0x00};
inline const QColor DeviationColor{0xFF, 0xA8, 0x24};
inline const QColor MissingValueColor{0x9D, 0xFF, 0xFF};
inline const QColor ErrorColor{0xFF, 0x00, 0x00};
inline const QColor ReadOnlyColor{0xDF, 0xDF, 0xDF};
inline const QColor TitleColor{0xD3, 0xD3, 0xD3};
inline const QColor WindowColor{0xF0, 0xF0, 0xF0};
inline const QColor MenuHoverColor{0xE0, 0xEA, 0xD5};
