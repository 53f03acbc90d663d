/*
 * Keeps a QPlainTextEdit under a length limit in three places: printable keys are refused once the
 * limit is reached unless a selection will be replaced, pasted or dropped text is cut to the room
 * left and reported by textCut, and any other growth is trimmed back through textChanged and
 * enforceMaxLength. Each key first passes the key-press filter, and setText turns Windows-style
 * line ends into single line breaks.
 */
#include "windows/widgets/Memo.h"

#include <QMimeData>
#include <QTextCursor>

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves focus to the next widget instead of inserting a tab character.
    setTabChangesFocus(true);
    // Every change is checked against the limit, including setPlainText calls. The trimming
    // setPlainText in enforceMaxLength fires this signal again, and m_trimming stops that nested
    // call.
    connect(this, &QPlainTextEdit::textChanged, this, &Memo::enforceMaxLength);
}

void Memo::setMaxLength(int length)
{
    m_maxLength = length;
    // Applied at once, so lowering the limit trims text already present: with 10 characters and a
    // new limit of 4, the first 4 are kept.
    enforceMaxLength();
}

void Memo::setColor(const QColor &color)
{
    m_color = color;
    QPalette pal = palette();
    // An invalid colour, such as a default-constructed one, falls back to a white background.
    pal.setColor(QPalette::Base, color.isValid() ? color : QColor(Qt::white));
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

void Memo::setText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(t);
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    // replacement keeps any substitute event alive until this method returns. e is the event to
    // process; a null e means the key is dropped.
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *e = FilterKeyEvent(m_filter, event, replacement);
    if (!e) {
        event->accept();
        return;
    }
    // Only characters with code 32 or above are refused, so Backspace, Enter and other control
    // keys still work at the limit. With a selection the typed character replaces it, so the key
    // is let through.
    if (m_maxLength > 0 && !e->text().isEmpty() && e->text().at(0).unicode() >= 32
        && toPlainText().size() >= m_maxLength && !textCursor().hasSelection()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
    // The outcome of handling e is reported on the original event.
    event->setAccepted(e->isAccepted());
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    // With no limit, or with no text in the data, the default paste handling is used.
    if (m_maxLength <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Lone \r also becomes \n, so each line break counts as one character toward the limit.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = textCursor();
    // kept is the text that stays after the selection is replaced. With 10 characters, a limit of
    // 12 and 3 selected: kept is 7, room is 5, and an 8-character paste inserts its first 5 and
    // emits textCut.
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    // qMax holds room at 0 when the text is already over the limit.
    const qsizetype room = qMax<qsizetype>(0, m_maxLength - kept);
    const bool cut = text.size() > room;
    cursor.insertText(text.left(room));
    setTextCursor(cursor);
    ensureCursorVisible();
    if (cut)
        emit textCut();
}

void Memo::enforceMaxLength()
{
    if (m_trimming || m_maxLength <= 0)
        return;
    const QString t = toPlainText();
    if (t.size() <= m_maxLength)
        return;
    m_trimming = true;
    QTextCursor c = textCursor();
    // The position is taken before setPlainText resets the cursor, then clamped to the new end of
    // the text.
    const int pos = qMin(c.position(), m_maxLength);
    setPlainText(t.left(m_maxLength));
    c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
    m_trimming = false;
}
