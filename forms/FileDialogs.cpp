/*
 * Shows the CSV open and save dialogs through the platform, and the save dialog remembers the last
 * chosen name so that the next export offers it again.
 */
#include "forms/FileDialogs.h"

#include "platform/Platform.h"

namespace {
const QString CsvFilter = QStringLiteral("CSV-Files (*.csv)");
}

QString FileDialogs::OpenDialog1(QWidget *parent)
{
    return m_platform.getOpenFileName(parent, CsvFilter);
}

QString FileDialogs::SaveDialog1(QWidget *parent)
{
    const QString chosen = m_platform.getSaveFileName(parent, m_lastSaveName, CsvFilter, QStringLiteral("csv"));
    if (!chosen.isEmpty())
        m_lastSaveName = chosen;
    return chosen;
}
