#include "windows/widgets/KeyFilter.h"

#include <QKeySequence>

namespace {

int keyForCharacter(QChar c)
{
    switch (c.unicode()) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default:
        break;
    }
    if (c.unicode() < 32)
        return Qt::Key_unknown;
    return QChar(c).toUpper().unicode();
}

} // namespace

QKeyEvent *FilterKeyEvent(const KeyPressFilter &filter, QKeyEvent *event,
                          std::unique_ptr<QKeyEvent> &replacement)
{
    if (!filter)
        return event;
    // Editing shortcuts type no character: select all, undo and redo reach
    // the field whatever its filter.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo))
        return event;
    // The character the key produces: Ctrl with a letter gives the control
    // character of that letter (Ctrl+C is 3), whatever text the platform set.
    QChar c;
    const int key = event->key();
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        c = QChar(ushort(key - Qt::Key_A + 1));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        c = QChar(13);
    else if (event->text().size() == 1)
        c = event->text().at(0);
    else
        return event;
    if (c.unicode() == 127)
        return event; // Delete is a key, not a character
    if ((event->modifiers() & Qt::ControlModifier) && c.unicode() >= 32)
        return event; // other Ctrl chords are shortcuts, not characters
    const QChar original = c;
    filter(c);
    if (c.isNull())
        return nullptr;
    if (c == original)
        return event;
    replacement = std::make_unique<QKeyEvent>(event->type(), keyForCharacter(c),
                                              event->modifiers() & ~Qt::ControlModifier,
                                              QString(c), event->isAutoRepeat(),
                                              ushort(event->count()));
    return replacement.get();
}
