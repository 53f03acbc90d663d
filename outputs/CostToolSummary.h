#pragma once

#include <QObject>

class TForm_Main;

// The cost-tool summary: seven figures of the survey in a dialog, copied to
// the clipboard in one go.
class CostToolSummary : public QObject
{
    Q_OBJECT
public:
    explicit CostToolSummary(TForm_Main &main);

    void BitBtn_OrnakClick();
    // Dialog: closes it.
    void SpeedButton1Click();
    // Dialog: copies the seven values, one line each.
    void SpeedButton2Click();

private:
    TForm_Main &m;
};
