/*
 * The Debug page object stores only a reference to the main form.
 */
#include "tables/DebugTools.h"

#include "app/TForm_Main.h"

DebugTools::DebugTools(TForm_Main &main) : m(main)
{
}
