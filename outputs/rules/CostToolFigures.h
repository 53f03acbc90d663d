#pragma once

#include <QString>
#include <QStringList>

// What the seven figures of the cost-tool summary are made of, as the pages
// show it at this moment (saved or not).
struct CostToolInputs
{
    QString energyToEndUsers;   // gas delivery: energy to end users, GWh
    QString ownUse;             // gas delivery: own use, GWh
    QString renewableGases;     // gas delivery: renewable gases fed in, GWh
    QString endUserCount;       // gas delivery: number of end users
    QString connectionLinesKm;  // pipeline sums: total of connection lines
    QString distributionLinesKm; // pipeline sums: total of distribution and transport lines
    QStringList storageVolumes; // gas storage: usable volume of every facility, Nm³
};

// The seven values in row order: energy to end users plus own use (one
// decimal), renewable gases (one decimal), the end-user count and the two
// pipeline totals as shown, the number of storages, and their summed volume
// (one decimal). A text that is not a number counts as 0; no absolute value
// is taken.
QStringList CostToolFigures(const CostToolInputs &in);

// The clipboard text of copied grid cells: each cell followed by CR LF, a
// cell holding a tab, a line break or a double quote enclosed in double
// quotes.
QString CellsAsClipboardLines(const QStringList &cells);
