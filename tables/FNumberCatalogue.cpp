/*
 * Builds the F-number catalogue once, on first use, from a table of groups. Each group crosses its
 * prefixes with its a and b parts, giving nine-character numbers such as F0101 + 01 + 01.
 * Depending on the prefix, the Tol., Ref1 and Ref2 columns are filled from a lookup table or by a
 * fixed rule, or left empty. The U-numbers are a fixed literal list.
 */
#include "tables/FNumberCatalogue.h"

#include <QHash>

#include <algorithm>

namespace {

// Two digits, 0 to 99 (built directly: the catalogue needs five thousand of
// them when the program starts).
QString two(int n)
{
    // 27 gives "27" and 5 gives "05"; n / 10 % 10 keeps the first digit within 0 to 9.
    const QChar digits[2] = {QChar(u'0' + n / 10 % 10), QChar(u'0' + n % 10)};
    return QString(digits, 2);
}

struct Group
{
    QStringList prefixes;
    // Values of the first two-digit part after the prefix.
    QVector<int> a;
    // Values of the second two-digit part.
    QVector<int> b;
};

QVector<int> range(int from, int to)
{
    QVector<int> v;
    for (int i = from; i <= to; ++i)
        v.append(i);
    return v;
}

// Tolerance keys of the gas delivery fields.
QString deliveryTolerance(const QString &f)
{
    static const QHash<QString, QString> keys = {
        {"F01020401", "t01"}, {"F01020402", "t04"}, {"F01020403", "t05"},
        {"F01020501", "t03"}, {"F01020502", "t06"}, {"F01020503", "t02"},
        {"F01020504", "t07"}, {"F01020505", "t11"}, {"F01020506", "t12"},
        {"F01020507", "t13"}, {"F01020508", "t14"},
    };
    // A number not listed gets the empty Tol.; F01020509 is built by the second F0102 group but
    // has no key here.
    return keys.value(f);
}

// Grid column + 1 of the pipeline groups.
int pipelineColumn(const QString &group)
{
    static const QHash<QString, int> cols = {
        {"F2101", 1}, {"F2102", 2}, {"F2103", 3}, {"F2201", 4}, {"F2202", 5},
        {"F2203", 6}, {"F1101", 7}, {"F1102", 8}, {"F1103", 9}, {"F1201", 10},
        {"F1202", 11}, {"F1203", 12}, {"F1405", 13},
    };
    // 0 for any prefix outside the pipeline groups, which build() reads as "not a pipeline row".
    return cols.value(group, 0);
}

QVector<FNumberDesignRow> build()
{
    // Second parts 11 to 16, 21 to 26 and 31 to 36.
    QVector<int> damageB;
    for (int tens : {10, 20, 30})
        for (int u = 1; u <= 6; ++u)
            damageB.append(tens + u);

    // Status second parts 1 to 10 and 99.
    QVector<int> statusB = range(1, 10);
    statusB.append(99);

    const QVector<Group> groups = {
        {{"F0101"}, range(1, 10), range(1, 6)},
        {{"F0102"}, {4}, range(1, 3)},
        {{"F0102"}, {5}, range(1, 9)},
        {{"F0103"}, range(1, 10), range(1, 6)},
        {{"F1101", "F1102", "F1103", "F1201", "F1202", "F1203", "F1405", "F2101", "F2102",
          "F2103", "F2201", "F2202", "F2203"},
         {1},
         range(1, 9)},
        {{"F3101"}, range(1, 20), range(1, 5)},
        {{"F6101", "F6102", "F6103", "F6201", "F6202", "F6203", "F7101", "F7102", "F7103",
          "F7201", "F7202", "F7203"},
         range(1, 9),
         damageB},
        {{"F8301"}, range(1, 27), range(1, 11)},
        {{"F9901"}, {1}, statusB},
        {{"F9901"}, {2}, range(1, 12)},
        {{"F9901"}, {3}, range(1, 10)},
    };

    QVector<FNumberDesignRow> rows;
    // The group sizes add up to 2623; the twelve F6/F7 prefixes alone give 12 x 9 x 18 = 1944
    // rows.
    rows.reserve(2623);
    for (const Group &g : groups) {
        for (const QString &prefix : g.prefixes) {
            for (int a : g.a) {
                for (int b : g.b) {
                    FNumberDesignRow r;
                    // Prefix F3101 with a 7 and b 3 gives F31010703.
                    r.fnumber = prefix + two(a) + two(b);
                    if (prefix == QLatin1String("F0102")) {
                        r.tol = deliveryTolerance(r.fnumber);
                    } else if (const int col = pipelineColumn(prefix); col > 0) {
                        r.tol = QStringLiteral("t08");
                        r.ref1 = QString::number(col);
                        r.ref2 = QString::number(b);
                    } else if (prefix == QLatin1String("F8301")) {
                        // F8301 rows with b 2 or 3 get t09. Ref1 is b except for b 1, 4 and 9, so
                        // F83010502 gets t09 and Ref1 2.
                        if (b == 2 || b == 3)
                            r.tol = QStringLiteral("t09");
                        if (b != 1 && b != 4 && b != 9)
                            r.ref1 = QString::number(b);
                    }
                    rows.append(r);
                }
            }
        }
    }
    // The groups above come in F-number order already; sorting them again
    // costs the start of the program a few thousand string comparisons.
    const auto byNumber = [](const FNumberDesignRow &x, const FNumberDesignRow &y) { return x.fnumber < y.fnumber; };
    if (!std::is_sorted(rows.begin(), rows.end(), byNumber))
        std::sort(rows.begin(), rows.end(), byNumber);
    return rows;
}

} // namespace

const QVector<FNumberDesignRow> &FNumberCatalogue()
{
    // Built on the first call and kept for the rest of the program; C++ runs this initialization
    // once even with concurrent callers.
    static const QVector<FNumberDesignRow> rows = build();
    return rows;
}

const QStringList &UNumberCatalogue()
{
    // Kept in table order, which is not ascending: U01140000 comes before U01020000.
    static const QStringList rows = {
        "U01010000", "U01030000", "U01140000", "U01170000", "U01240000", "U01260000", "U01020000",
        "U01050000", "U01060000", "U01070000", "U01080000", "U01090000", "U01100000", "U01110000",
        "U01120000", "U01130000", "U01180000", "U01190000", "U01200000", "U01210000", "U01220000",
        "U01230000", "U01250000", "U01270000", "U01280000", "U01290000", "U01300000",
    };
    return rows;
}
