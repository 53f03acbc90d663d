#pragma once

#include <QStringList>
#include <QVector>

// One row of the answer table as it exists before login: the F-number and
// its design values of the "Tol.", "Ref1" and "Ref2" columns.
struct FNumberDesignRow
{
    QString fnumber;
    QString tol;
    QString ref1;
    QString ref2;
};

// The 2623 F-numbers of the survey in ascending text order, generated from
// the group table of the survey forms.
const QVector<FNumberDesignRow> &FNumberCatalogue();

// The 27 U-numbers of the master-data table in table order.
const QStringList &UNumberCatalogue();
