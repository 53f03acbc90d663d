/*
 * Turns local table text into rows split at ';', skipping every empty line.
 */
#include "tables/LocalTableFile.h"

#include "tables/Delimited.h"

QVector<QStringList> LocalTableRows(const QString &text)
{
    QVector<QStringList> rows;
    for (const QString &line : SplitLines(text)) {
        if (line.isEmpty())
            continue;
        rows.append(SplitDelimited(line, QLatin1Char(';')));
    }
    return rows;
}
