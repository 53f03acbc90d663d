#pragma once

class TForm_Main;

// Side menu, "weiter" links, the question on leaving a changed page, the
// completion marks and the window title.
class Navigation
{
public:
    explicit Navigation(TForm_Main &main);

    void UpdateCompletionState();
    // MarkFormChanged for form 1 to 7.
    void MarkFormChanged(int form);

private:
    TForm_Main &m;
};
