/*
 * Maps damage-list rows to F-number answers and back. FNumberOfRow builds the key that
 * ReadDamageRows takes apart by character position, so the two must keep the same layout.
 * StoreDamageCounts sums the rows by that key. IsValidCode and FillNames check and name the six
 * codes against Choices and the dialog's name lists.
 */
#include "forms/rules/DamageList.h"

#include "tables/KeyedTable.h"
#include "tables/NumberRules.h"
#include "tables/SurveyTables.h"

#include <QHash>

#include <climits>
#include <cstdlib>

namespace DamageList {

QStringList GroupPrefixes()
{
    QStringList prefixes;
    // Line type varies slowest, then pressure, then diameter, giving twelve prefixes: F6101,
    // F6102, F6103, F6201, and so on up to F7203.
    for (const char *type : {"6", "7"})
        for (const char *pressure : {"1", "2"})
            for (const char *diameter : {"1", "2", "3"})
                prefixes.append(QStringLiteral("F") + QLatin1String(type) + QLatin1String(pressure)
                                + QLatin1Char('0') + QLatin1String(diameter));
    return prefixes;
}

bool IsDamageAnswer(const QString &fnumber)
{
    return fnumber.startsWith(QLatin1String("F6")) || fnumber.startsWith(QLatin1String("F7"));
}

QString FNumberOfRow(const QStringList &row)
{
    // The 5 is added in 64 bits so that a huge line-type number cannot overflow. Line type 1 gives
    // "6" and 2 gives "7", so codes 1,1,1,1,1,1 give "F61010111".
    const int lineType = ParseInteger(row.value(LineTypeCode), 1);
    return QStringLiteral("F") + QString::number(qint64(lineType) + 5) + row.value(PressureCode) + QLatin1Char('0')
           + row.value(DiameterCode) + QLatin1Char('0') + row.value(MaterialCode) + row.value(GasEscapeCode)
           + row.value(CauseCode);
}

ListRows ReadDamageRows(const KeyedTable &answers)
{
    ListRows rows;
    // Row 0 of the table is passed over. Codes are read from fixed positions up to index 8, so
    // shorter keys are skipped, as are keys whose pressure digit is "0".
    for (int r = 1; r < answers.rowCount(); ++r) {
        const QString key = answers.cell(0, r);
        if (!IsDamageAnswer(key) || key.size() < 9 || key.at(2) == QLatin1Char('0'))
            continue;
        const QString value = answers.cell(ColAktuell, r);
        if (ParseInteger(value, 0) <= 0)
            continue;
        QStringList row(Columns);
        // Subtracting 5 from the digit at index 1 undoes FNumberOfRow: "F7…" gives line type 2.
        row[LineTypeCode] = QString::number(key.at(1).digitValue() - 5);
        row[PressureCode] = key.at(2);
        row[DiameterCode] = key.at(4);
        row[MaterialCode] = key.at(6);
        row[GasEscapeCode] = key.at(7);
        row[CauseCode] = key.at(8);
        row[Count] = value;
        rows.append(row);
    }
    return rows;
}

int StoreDamageCounts(KeyedTable &answers, const ListRows &rows)
{
    QHash<QString, qint64> counts;
    // The absolute value is taken in 64 bits, which avoids the overflow of negating the smallest
    // int. For example, two rows of one category with counts 3 and -2 store 5.
    for (const QStringList &row : rows)
        counts[FNumberOfRow(row)] += std::llabs(qint64(ParseInteger(row.value(Count), 0)));
    for (int r = 1; r < answers.rowCount(); ++r) {
        const QString key = answers.cell(0, r);
        if (!IsDamageAnswer(key))
            continue;
        const auto it = counts.constFind(key);
        if (it == counts.constEnd()) {
            answers.setCell(ColAktuell, r, QString());
            continue;
        }
        // A count is read as a whole number of the integer range; a sum
        // beyond it is kept at its top so that it still reads back.
        answers.setCell(ColAktuell, r, QString::number(qMin(it.value(), qint64(INT_MAX))));
        // Each matched F-number is erased, so the hash ends up holding only F-numbers with no
        // answer, and their number is returned.
        counts.erase(it);
    }
    return int(counts.size());
}

bool IsValidCode(int part, const QString &code)
{
    if (part < 0 || part >= 6 || code.size() != 1)
        return false;
    // digitValue gives -1 for a non-digit, so "x" and "0" both fail the range test. For material
    // (part 3), "1" to "9" pass.
    const int n = code.at(0).digitValue();
    return n >= 1 && n <= Choices[part];
}

void FillNames(ListRows &rows, const NameLists &names)
{
    const QStringList *lists[6] = {&names.lineTypes, &names.pressures,  &names.diameters,
                                   &names.materials, &names.gasEscapes, &names.causes};
    for (QStringList &row : rows) {
        // Padding to Columns keeps the name and delete indexes in range for rows that are shorter.
        while (row.size() < Columns)
            row.append(QString());
        for (int part = 0; part < 6; ++part) {
            const int code = CodeColumns[part];
            row[code + 1] = ItemText(row.at(code), *lists[part]);
        }
        row[Delete] = QStringLiteral("x");
    }
}

QString CompletionValue(bool complete, bool optedOut)
{
    if (!complete)
        return QStringLiteral("1");
    return optedOut ? QStringLiteral("3") : QStringLiteral("2");
}

} // namespace DamageList
