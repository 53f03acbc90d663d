#include "outputs/rules/CostToolFigures.h"

#include "tables/Delimited.h"
#include "tables/NumberRules.h"

QStringList CostToolFigures(const CostToolInputs &in)
{
    double volume = 0;
    for (const QString &v : in.storageVolumes)
        volume += ParseDecimal(v, 0);
    return {
        FormatFixed(ParseDecimal(in.energyToEndUsers, 0) + ParseDecimal(in.ownUse, 0), 1),
        FormatFixed(ParseDecimal(in.renewableGases, 0), 1),
        in.endUserCount,
        in.connectionLinesKm,
        in.distributionLinesKm,
        QString::number(in.storageVolumes.size()),
        FormatFixed(volume, 1),
    };
}

QString CellsAsClipboardLines(const QStringList &cells)
{
    QString text;
    for (const QString &cell : cells)
        text += QuoteField(cell, QLatin1Char('\t'), QuoteRule::SeparatorQuoteOrLineBreak) + QStringLiteral("\r\n");
    return text;
}
