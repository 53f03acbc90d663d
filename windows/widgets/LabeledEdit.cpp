/*
 * Keeps a QLabel beside a line edit. The label is created in the edit's parent, and placeLabel
 * sets its geometry from the edit's geometry, position mode, spacing and width. Move, resize,
 * font, show, hide and parent events call it, so the label follows the edit. Key presses go
 * through the key filter first. The m_inKeyPress flag tells typed text apart from program-set
 * text, which is shown from its start.
 */
#include "windows/widgets/LabeledEdit.h"

#include <QEvent>
#include <QKeyEvent>

LabeledEdit::LabeledEdit(QWidget *parent) : QLineEdit(parent)
{
    // The label is a sibling rather than a child, so it can sit outside the edit's own rect.
    m_label = new QLabel(parent);
    m_label->setObjectName(QString());
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setBuddy(this);
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        if (m_label)
            m_label->setObjectName(name + QStringLiteral("_EditLabel"));
    });
    // A text the program puts into a field the user is not in shows from
    // its first character, not scrolled to its end.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // While the base class handles a key, m_inKeyPress is true, so typing never moves the
        // cursor back to the start.
        if (!m_inKeyPress && !hasFocus())
            setCursorPosition(0);
    });
}

LabeledEdit::~LabeledEdit()
{
    // If the parent has already destroyed the label, the QPointer is null and the delete does
    // nothing.
    delete m_label;
}

QString LabeledEdit::labelText() const
{
    return m_label ? m_label->text() : QString();
}

void LabeledEdit::setLabelText(const QString &text)
{
    if (!m_label)
        return;
    QString t = text;
    // Line breaks given as CRLF become a single \n in the label.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_label->setText(t);
    placeLabel();
}

void LabeledEdit::setLabelPosition(LabelPosition position)
{
    m_position = position;
    if (m_label)
        m_label->setAlignment(position == LabelLeft ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                    : (Qt::AlignLeft | Qt::AlignBottom));
    placeLabel();
}

void LabeledEdit::setLabelSpacing(int spacing)
{
    m_spacing = spacing;
    placeLabel();
}

void LabeledEdit::setLabelWidth(int width)
{
    m_labelWidth = width;
    placeLabel();
}

void LabeledEdit::setColor(const QColor &color)
{
    m_color = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color.isValid() ? color : QColor(Qt::white));
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

void LabeledEdit::placeLabel()
{
    // Without a parent there are no coordinates to place the label in.
    if (!m_label || !parentWidget())
        return;
    const QRect g = geometry();
    const QFontMetrics fm(m_label->font());
    if (m_position == LabelLeft) {
        // Example: the edit is at x=100 with spacing 3, and the text is 50 wide. That gives w=52
        // and a label x of 100-3-52=45.
        const int w = m_labelWidth > 0 ? m_labelWidth : fm.horizontalAdvance(m_label->text()) + 2;
        // A label taller than one line grows upwards and downwards around the edit.
        const int h = qMax(g.height(), m_label->heightForWidth(w));
        // Example: an edit 21 high with a label needing 40 gives y = g.y() + (21-40)/2, which is
        // g.y()-9. The label is centred on the edit.
        m_label->setGeometry(g.x() - m_spacing - w, g.y() + (g.height() - h) / 2, w, h);
    } else {
        const int w = m_labelWidth > 0 ? m_labelWidth : qMax(g.width(), fm.horizontalAdvance(m_label->text()) + 2);
        const int h = qMax(fm.height(), m_label->heightForWidth(w));
        // The label's bottom edge lies m_spacing pixels above the edit's top edge.
        m_label->setGeometry(g.x(), g.y() - m_spacing - h, w, h);
    }
}

bool LabeledEdit::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
        if (m_label) {
            // The label moves with the edit to the new parent and takes on the edit's visibility
            // there.
            m_label->setParent(parentWidget());
            m_label->setVisible(isVisibleTo(parentWidget()));
            placeLabel();
        }
        break;
    case QEvent::Show:
        if (m_label) {
            m_label->show();
            placeLabel();
        }
        break;
    case QEvent::Hide:
        // The label is hidden only when the edit is hidden relative to its parent.
        if (m_label && !isVisibleTo(parentWidget()))
            m_label->hide();
        break;
    case QEvent::FontChange:
        if (m_label)
            m_label->setFont(font());
        placeLabel();
        break;
    default:
        break;
    }
    return QLineEdit::event(e);
}

void LabeledEdit::keyPressEvent(QKeyEvent *event)
{
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *e = FilterKeyEvent(m_filter, event, replacement);
    // A dropped key is accepted, so it goes nowhere else.
    if (!e) {
        event->accept();
        return;
    }
    m_inKeyPress = true;
    QLineEdit::keyPressEvent(e);
    m_inKeyPress = false;
    // Whether the replacement event was accepted is copied back to the event that was delivered.
    event->setAccepted(e->isAccepted());
}

void LabeledEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyReleased(event->key());
}

void LabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeLabel();
}
