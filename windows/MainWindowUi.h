#pragma once

// All controls of the main window in one place: the window frame (side
// menu, login panel, sending panel, page control) and the ten pages, each
// defined in its own .ui file. Every control name is unique in the window,
// so `ui.SomeControl` reaches any of them.
#include "ui_TForm_Main.h"
#include "ui_TabSheet00.h"
#include "ui_TabSheet01.h"
#include "ui_TabSheet02.h"
#include "ui_TabSheet03.h"
#include "ui_TabSheet04.h"
#include "ui_TabSheet05.h"
#include "ui_TabSheet06.h"
#include "ui_TabSheet07.h"
#include "ui_TabSheet08.h"
#include "ui_TabSheet09.h"

struct MainWindowUi : Ui::TForm_Main,
                      Ui::TabSheet00Page,
                      Ui::TabSheet01Page,
                      Ui::TabSheet02Page,
                      Ui::TabSheet03Page,
                      Ui::TabSheet04Page,
                      Ui::TabSheet05Page,
                      Ui::TabSheet06Page,
                      Ui::TabSheet07Page,
                      Ui::TabSheet08Page,
                      Ui::TabSheet09Page
{
    // Builds the frame into `window`: the side menu, the login panel, the
    // sending panel and the page control with its empty sheets.
    void setupFrame(QWidget *window) { Ui::TForm_Main::setupUi(window); }

    // Builds every page into its sheet (after setupFrame).
    void setupPages()
    {
        Ui::TabSheet00Page::setupUi(TabSheet00);
        Ui::TabSheet01Page::setupUi(TabSheet01);
        Ui::TabSheet02Page::setupUi(TabSheet02);
        Ui::TabSheet03Page::setupUi(TabSheet03);
        Ui::TabSheet04Page::setupUi(TabSheet04);
        Ui::TabSheet05Page::setupUi(TabSheet05);
        Ui::TabSheet06Page::setupUi(TabSheet06);
        Ui::TabSheet07Page::setupUi(TabSheet07);
        Ui::TabSheet08Page::setupUi(TabSheet08);
        Ui::TabSheet09Page::setupUi(TabSheet09);
    }
};
