/*
 * Sets up the main window as after a login, without a server, with the given rows in the text
 * table.
 */
#include "support/PagesProgram.h"

PagesProgram::PagesProgram(const QList<QStringList> &texts)
    : windows(ProgramWindows::create(platform, {}, {})), m(*windows.main)
{
    for (const QStringList &row : texts)
        m.tables().texte().appendRow(row);
    m.show();
    m.Panel_Login->hide();
    m.Panel_Menu->show();
    m.PageControl1->show();
}
