#include "app/Navigation.h"

#include "app/TForm_Main.h"

Navigation::Navigation(TForm_Main &main) : m(main)
{
}

void Navigation::UpdateCompletionState()
{
}

void Navigation::MarkFormChanged(int form)
{
    Q_UNUSED(form);
}
