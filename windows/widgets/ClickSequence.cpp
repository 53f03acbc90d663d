/*
 * Turns a control's left-button press, release and double-click events into one click or
 * double-click result, keeping two flags between calls.
 */
#include "windows/widgets/ClickSequence.h"

#include <QMouseEvent>
#include <QWidget>

ClickSequence::Event ClickSequence::feed(const QWidget *control, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return Event::None;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return Event::None;
    switch (type) {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        m_inDoubleClick = false;
        return Event::None;
    case QEvent::MouseButtonDblClick:
        m_pressed = false;
        m_inDoubleClick = true;
        return Event::DoubleClick;
    default: {
        // A release is a click only if it follows a press of this sequence, does not follow a
        // double-click, and falls inside the control's rect. Both flags are then reset.
        const bool click = m_pressed && !m_inDoubleClick && control->rect().contains(mouse->position().toPoint());
        m_pressed = false;
        m_inDoubleClick = false;
        return click ? Event::Click : Event::None;
    }
    }
}
