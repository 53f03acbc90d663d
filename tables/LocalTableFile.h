#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The rows of a local table file (the tables of the offline mode, the
// developer exports): one row per non-empty line, split at ";" with
// double-quote quoting; the first row is the header row. No rows for a text
// without any.
QVector<QStringList> LocalTableRows(const QString &text);
