// Number entry rules: key filters on real edits, parsing, formatting, all
// with a system locale that writes "," as decimal separator.
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>

#include <clocale>

class NumberRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keyFilters_data();
    void keyFilters();
    void typingIntoEdits_data();
    void typingIntoEdits();
    void controlChordsInNumberEdit();
    void memoEnterBecomesSpace();
    void parseDecimal_data();
    void parseDecimal();
    void parseInteger_data();
    void parseInteger();
    void formatFixed_data();
    void formatFixed();
    void storedRuleOfTheForms();
};

// The process locale and the Qt default are set to German first. ApplyNumberFormatDefaults must
// then bring the Qt default back to "." and set the shared settings to "." with no thousands
// separator.
void NumberRulesTest::initTestCase()
{
    // A system whose regional settings write "," must not change anything.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ApplyNumberFormatDefaults();
    QCOMPARE(QLocale().decimalPoint(), QString("."));
    QCOMPARE(NumberFormatSettings.decimalSeparator, QChar('.'));
    QVERIFY(NumberFormatSettings.thousandSeparator.isEmpty());
}

void NumberRulesTest::keyFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    // These control codes pass both number filters unchanged, while 1, 26, 27 and 10 are dropped
    // by the decimal one. The text filter keeps 1, Ctrl+A by the row name. An out value of 0 means
    // the key was dropped.
    const QList<int> passing = {3, 8, 9, 13, 22, 24};
    for (int c : passing) {
        QTest::addRow("decimal passes %d", c) << "decimal" << c << c;
        QTest::addRow("integer passes %d", c) << "integer" << c << c;
    }
    for (int c : {1, 26, 27, 10})
        QTest::addRow("decimal drops %d", c) << "decimal" << c << 0;
    // A typed comma becomes a point, so a German keyboard can enter decimals. The minus key is
    // dropped, so negative numbers cannot be typed.
    QTest::newRow("decimal comma") << "decimal" << int(',') << int('.');
    QTest::newRow("decimal point") << "decimal" << int('.') << int('.');
    QTest::newRow("decimal minus") << "decimal" << int('-') << 0;
    QTest::newRow("decimal space") << "decimal" << int(' ') << 0;
    QTest::newRow("decimal letter") << "decimal" << int('a') << 0;
    QTest::newRow("decimal digit") << "decimal" << int('7') << int('7');
    QTest::newRow("integer comma") << "integer" << int(',') << 0;
    QTest::newRow("integer point") << "integer" << int('.') << 0;
    QTest::newRow("integer digit") << "integer" << int('0') << int('0');
    QTest::newRow("text quote") << "text" << int('"') << 0;
    QTest::newRow("text semicolon") << "text" << int(';') << 0;
    QTest::newRow("text CR") << "text" << 13 << 0;
    QTest::newRow("text LF") << "text" << 10 << 0;
    QTest::newRow("text umlaut") << "text" << int(0xE4) << 0xE4;
    QTest::newRow("text Ctrl+A") << "text" << 1 << 1;
    // In a memo, CR turns into a space while LF is dropped, so Enter cannot start a second line.
    QTest::newRow("memo CR") << "memo" << 13 << int(' ');
    QTest::newRow("memo LF") << "memo" << 10 << 0;
    QTest::newRow("memo quote") << "memo" << int('"') << 0;
    QTest::newRow("memo semicolon") << "memo" << int(';') << 0;
    QTest::newRow("memo letter") << "memo" << int('x') << int('x');
}

void NumberRulesTest::keyFilters()
{
    QFETCH(QString, filter);
    QFETCH(int, in);
    // The filters change c in place, so the value compared below is what the filter left.
    QChar c = QChar(ushort(in));
    if (filter == "decimal")
        DecimalKeyFilter(c);
    else if (filter == "integer")
        IntegerKeyFilter(c);
    else if (filter == "text")
        TextKeyFilter(c);
    else
        MemoKeyFilter(c);
    QTEST(int(c.unicode()), "out");
}

void NumberRulesTest::typingIntoEdits_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma becomes point") << "decimal" << "12,5" << "12.5";
    QTest::newRow("letter minus space dropped") << "decimal" << "a- 1" << "1";
    // The key filter accepts a second point, although ParseDecimal later rejects "1.2.3" and
    // returns its default.
    QTest::newRow("second point can be typed") << "decimal" << "1.2.3" << "1.2.3";
    QTest::newRow("count takes digits only") << "integer" << "1,2.3x" << "123";
    QTest::newRow("text without ; and quote") << "text" << "A;B\"C" << "ABC";
}

void NumberRulesTest::typingIntoEdits()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    LabeledEdit edit;
    if (filter == "decimal")
        edit.setKeyPressFilter(DecimalKeyFilter);
    else if (filter == "integer")
        edit.setKeyPressFilter(IntegerKeyFilter);
    else
        edit.setKeyPressFilter(TextKeyFilter);
    QTest::keyClicks(&edit, typed);
    QTEST(edit.text(), "shown");
}

void NumberRulesTest::controlChordsInNumberEdit()
{
    LabeledEdit edit;
    edit.setKeyPressFilter(DecimalKeyFilter);
    edit.show();
    QTest::keyClicks(&edit, "12.5");
    // Select all, then type: the digits replace the old value instead of
    // landing in its middle.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), QString("12.5"));
    QTest::keyClicks(&edit, "7");
    QCOMPARE(edit.text(), QString("7"));
    // Undo brings the old value back.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("12.5"));
    // Ctrl+C, Ctrl+X and Ctrl+V pass.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("12.5"));
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QApplication::clipboard()->setText("-3.456");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // Paste skips the key filter, so "-3.456" appears with the minus that typing would drop.
    QCOMPARE(edit.text(), QString("-3.456")); // pasted text is not filtered
    // Backspace and Delete still edit.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString("-3.45"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString("3.45"));
}

void NumberRulesTest::memoEnterBecomesSpace()
{
    Memo memo;
    memo.setKeyPressFilter(MemoKeyFilter);
    memo.setMaxLength(10);
    // Return becomes a space, and ";" and the quote are dropped, leaving "a bc", 4 characters. Of
    // the ten digits, only six fit under the limit of 10.
    QTest::keyClicks(&memo, "a");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "b;\"c");
    QCOMPARE(memo.text(), QString("a bc"));
    QTest::keyClicks(&memo, "0123456789");
    QCOMPARE(memo.text().size(), 10);
}

void NumberRulesTest::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("def");
    QTest::addColumn<double>("value");
    // The second column is the default that is returned whenever the text is no valid number.
    QTest::newRow("comma") << "12,5" << 0.0 << 12.5;
    QTest::newRow("point") << "12.5" << 0.0 << 12.5;
    QTest::newRow("negative") << "-3.456" << 0.0 << -3.456;
    QTest::newRow("two points") << "1.2.3" << 0.0 << 0.0;
    QTest::newRow("two points, missing") << "1.2.3" << -1.0 << -1.0;
    QTest::newRow("empty") << "" << -1.0 << -1.0;
    QTest::newRow("letters") << "abc" << 0.0 << 0.0;
    QTest::newRow("blanks around") << " 7 " << 0.0 << 7.0;
    QTest::newRow("exponent") << "1e3" << 0.0 << 1000.0;
    QTest::newRow("inf is no number") << "inf" << 0.0 << 0.0;
    QTest::newRow("nan is no number") << "nan" << 0.0 << 0.0;
    // Thousands separators are rejected, so "1'000" gives 0, not 1000.
    QTest::newRow("thousands separator") << "1'000" << 0.0 << 0.0;
    QTest::newRow("only point") << "." << 0.0 << 0.0;
    QTest::newRow("leading point") << ".5" << 0.0 << 0.5;
    // 2e400 overflows a double and counts as no number, giving the default -1. 2E-26142 underflows
    // to 0 and gives 0, not the default.
    QTest::newRow("too large is no number") << "2e400" << -1.0 << -1.0;
    QTest::newRow("too small to tell from 0") << "2E-26142" << -1.0 << 0.0;
}

void NumberRulesTest::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(double, def);
    QTEST(ParseDecimal(text, def), "value");
}

void NumberRulesTest::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("point") << "1.0" << 0;
    QTest::newRow("comma") << "1,0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    // 99999999999 exceeds the int range, which tops out at 2147483647, so the default 0 is
    // returned.
    QTest::newRow("too large") << "99999999999" << 0;
    QTest::newRow("letters") << "12a" << 0;
}

void NumberRulesTest::parseInteger()
{
    QFETCH(QString, text);
    QTEST(ParseInteger(text, 0), "value");
}

void NumberRulesTest::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 12.5 << 2 << "12.50";
    QTest::newRow("rounds") << 3.456 << 2 << "3.46";
    QTest::newRow("one decimal") << 15.0 << 1 << "15.0";
    // Ties round away from zero: 0.125 gives 0.13, and -1.005 gives -1.01.
    QTest::newRow("tie away from zero") << 0.125 << 2 << "0.13";
    QTest::newRow("no thousands separator") << 1234567.891 << 1 << "1234567.9";
    // Up to ten integer digits are written out. At eleven the mantissa form appears, with nine
    // decimals whatever decimals asks for.
    QTest::newRow("ten integer digits") << 1234567890.0 << 2 << "1234567890.00";
    QTest::newRow("eleven digits: exponent") << 12345678901.0 << 2 << "1.234567890E+10";
    // -0.001 rounds to zero and is written "0.00", not "-0.00".
    QTest::newRow("no negative zero") << -0.001 << 2 << "0.00";
    QTest::newRow("negative kept") << -2.0 << 1 << "-2.0";
    // Ties of the decimal text, which the binary double lies just below.
    QTest::newRow("1.005 as typed") << 1.005 << 2 << "1.01";
    QTest::newRow("2.675 as typed") << 2.675 << 2 << "2.68";
    QTest::newRow("-1.005 away from zero") << -1.005 << 2 << "-1.01";
    QTest::newRow("0.15 to one decimal") << 0.15 << 1 << "0.2";
    QTest::newRow("just below the tie") << 1.0049999 << 2 << "1.00";
    QTest::newRow("carry into the integer") << 99.995 << 2 << "100.00";
    QTest::newRow("half to no decimals") << 0.5 << 0 << "1";
    QTest::newRow("zero") << 0.0 << 2 << "0.00";
    QTest::newRow("tiny") << 1e-20 << 2 << "0.00";
    QTest::newRow("many digits typed") << 123456.123456789 << 3 << "123456.123";
    // The exponent form is chosen after rounding.
    QTest::newRow("rounds up to 11 digits") << 9999999999.995 << 2 << "1.000000000E+10";
    QTest::newRow("stays at 10 digits") << 9999999999.994 << 2 << "9999999999.99";
    QTest::newRow("negative, no decimals") << -9999999999.5 << 0 << "-1.000000000E+10";
    QTest::newRow("exponent mantissa rounded") << 123456789012345.0 << 1 << "1.234567890E+14";
    // 12345678905 has the mantissa 1.2345678905, a tie at the ninth decimal, which rounds away
    // from zero to 1.234567891.
    QTest::newRow("exponent mantissa tie") << 12345678905.0 << 1 << "1.234567891E+10";
}

void NumberRulesTest::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QTEST(FormatFixed(value, decimals), "text");
}

void NumberRulesTest::storedRuleOfTheForms()
{
    // Energies: FormatFixed(|ParseDecimal(text, 0)|, 2).
    auto energy = [](const QString &t) { return FormatFixed(std::fabs(ParseDecimal(t, 0)), 2); };
    QCOMPARE(energy("-3.456"), QString("3.46"));
    QCOMPARE(energy("abc"), QString("0.00"));
    QCOMPARE(energy("1.2.3"), QString("0.00"));
    QCOMPARE(energy("12,5"), QString("12.50"));
    QCOMPARE(energy("1.005"), QString("1.01")); // what a person computes
    QCOMPARE(energy("-2.675"), QString("2.68"));
    // Counts: |ParseInteger(text, 0)|.
    QCOMPARE(QString::number(std::abs(ParseInteger("-7", 0))), QString("7"));
    // Display of computed figures: one decimal, ".", no separators.
    QCOMPARE(FormatOneDecimal(1234.56), QString("1234.6"));
    QCOMPARE(FormatOneDecimal(-2.0), QString("-2.0"));
}

QTEST_MAIN(NumberRulesTest)
#include "tst_number_rules.moc"
