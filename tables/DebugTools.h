#pragma once

class TForm_Main;

// The Debug page: the four keyed tables side by side and the developer
// buttons that export, fill, clear and send them.
class DebugTools
{
public:
    explicit DebugTools(TForm_Main &main);

private:
    TForm_Main &m;
};
