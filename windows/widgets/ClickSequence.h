#pragma once

#include <QObject>

class QEvent;
class QWidget;

// The click and double-click events of a control, read from its mouse
// events. Qt delivers a double-click as press, release, double-click,
// release: the control gets a click on the first release and a double-click
// on the second press; the release that ends the double-click is no click of
// its own. A click needs the left button pressed and released over the
// control.
class ClickSequence
{
public:
    enum class Event { None, Click, DoubleClick };

    // Reads one event delivered to `control`; other events give None.
    Event feed(const QWidget *control, const QEvent *event);

    // Reads the event and emits the control's clicked() or doubleClicked().
    template <typename Control>
    void emitFor(Control *control, const QEvent *event)
    {
        const Event e = feed(control, event);
        if (e == Event::Click)
            emit control->clicked();
        else if (e == Event::DoubleClick)
            emit control->doubleClicked();
    }

private:
    bool m_pressed = false;
    bool m_inDoubleClick = false;
};
