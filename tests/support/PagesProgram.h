#pragma once

#include "app/TForm_Main.h"
#include "support/FakePlatform.h"

#include <QList>
#include <QStringList>

// The program's windows with a scripted platform, shown with the side menu
// and the pages as after a login (no server involved), and the given rows
// appended to the text table.
struct PagesProgram
{
    FakePlatform platform;
    ProgramWindows windows;
    TForm_Main &m;

    explicit PagesProgram(const QList<QStringList> &texts = {});
};
