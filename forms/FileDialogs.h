#pragma once

#include <QString>

class Platform;
class QWidget;

// The file dialogs of the CSV exchange of the list pages: one open dialog and
// one save dialog that every export shares. Both filter on CSV files; the
// save dialog offers the name chosen in it last ("ovidor_export.csv" at
// first), adds ".csv" to a name without it and asks before overwriting.
class FileDialogs
{
public:
    explicit FileDialogs(Platform &platform) : m_platform(platform) {}

    // The chosen file, or the empty text when the dialog was cancelled.
    QString OpenDialog1(QWidget *parent);
    QString SaveDialog1(QWidget *parent);

private:
    Platform &m_platform;
    QString m_lastSaveName = QStringLiteral("ovidor_export.csv");
};
