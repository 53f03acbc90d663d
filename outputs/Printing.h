#pragma once

#include <QObject>

class QPainter;
class QPagedPaintDevice;
class TForm_Main;

// Printing of all survey pages: one landscape sheet per page, pages 1 to 8
// in order, each drawn from the window's widgets as the user sees them.
class Printing : public QObject
{
    Q_OBJECT
public:
    explicit Printing(TForm_Main &main);

    void BitBtn_DruckenClick();

    // Draws pages 1 to 8 on `printer`, which the print dialog has set up.
    // False when the printer could not be started.
    bool PrintAllPages(QPagedPaintDevice &printer);

private:
    TForm_Main &m;
};
