/*
 * Paints a fill, a one-pixel bevel and a word-wrapped caption, and each setter repaints the panel.
 * The fill is skipped when parentColor is set. Mouse press, release and double-click events are
 * each handed to the ClickSequence member together with the panel, and enter and leave emit
 * mouseEntered and mouseLeft.
 */
#include "windows/widgets/Panel.h"

#include <QMouseEvent>
#include <QPainter>

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_Hover, true);
}

void Panel::setCaption(const QString &caption)
{
    // An unchanged caption returns early without a repaint.
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void Panel::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void Panel::setFontColor(const QColor &color)
{
    m_fontColor = color;
    update();
}

void Panel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Panel::setBevelOuter(Bevel bevel)
{
    m_bevel = bevel;
    update();
}

void Panel::setBevelColor(const QColor &color)
{
    m_bevelColor = color;
    update();
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    if (!m_parentColor)
        p.fillRect(r, m_color);
    if (m_bevel != BevelNone) {
        // Without a bevel colour, the edges come from the fill: 150% lighter for the top and left,
        // 160% darker for the bottom and right. With a bevel colour, both edges use it, so raised
        // and lowered look the same.
        QColor light = m_bevelColor.isValid() ? m_bevelColor : m_color.lighter(150);
        QColor dark = m_bevelColor.isValid() ? m_bevelColor : m_color.darker(160);
        // Lowered swaps the shades, putting the dark edge on the top and left.
        if (m_bevel == BevelLowered)
            std::swap(light, dark);
        p.setPen(light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!m_caption.isEmpty()) {
        p.setPen(m_fontColor);
        p.setFont(font());
        QString text = m_caption;
        // CRLF becomes a single \n, so each caption line break is drawn once.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // The text is inset 3 px plus captionIndent on the left, 3 px on the right and 1 px at the
        // top and bottom, and word wrap is added to the alignment. For example, an indent of 16
        // starts the text at x = 19.
        p.drawText(r.adjusted(3 + m_captionIndent, 1, -3, -1), int(m_alignment) | Qt::TextWordWrap, text);
    }
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    // Press, release and double-click events all reach the ClickSequence member in the order they
    // arrive.
    m_clicks.emitFor(this, event);
    QFrame::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    m_clicks.emitFor(this, event);
    QFrame::mouseReleaseEvent(event);
}

void Panel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Not passed on: the default turns it into a second press.
    m_clicks.emitFor(this, event);
    event->accept();
}

void Panel::enterEvent(QEnterEvent *event)
{
    emit mouseEntered();
    QFrame::enterEvent(event);
}

void Panel::leaveEvent(QEvent *event)
{
    emit mouseLeft();
    QFrame::leaveEvent(event);
}
