#pragma once

#include <QObject>

class TForm_Main;

// The submission page: the remarks, and the online submission of the whole
// survey in twenty upload steps with its progress bar.
class Submission : public QObject
{
    Q_OBJECT
public:
    explicit Submission(TForm_Main &main);

    void BitBtn_EinreichenClick();

private:
    // Whether every form is marked complete and unchanged since its save.
    bool AllFormsComplete() const;
    void FinishSubmitted();

    TForm_Main &m;
};
