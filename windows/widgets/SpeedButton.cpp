/*
 * Defines three self-drawn widgets. SpeedButton is a flat tool button that never takes focus; its
 * picture is painted at run time on a 20×20 transparent pixmap chosen by glyph name, and it shows
 * the name as text when glyphIcon knows no picture for it. Image is a blue disc with a bold white
 * "i" scaled to the widget. Arrow is a filled arrow on a background colour, and its press, release
 * and double-click events are handed to a ClickSequence member. An empty glyph name gives a blank
 * transparent icon rather than text.
 */
#include "windows/widgets/SpeedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws the small pictures of the tool buttons so that the program carries
// no image files.
QIcon glyphIcon(const QString &name)
{
    const int s = 20;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0x2E, 0x7D, 0x32), red(0xC6, 0x28, 0x28), blue(0x15, 0x65, 0xC0), grey(0x42, 0x42, 0x42);
    auto pen = [&](const QColor &c, qreal w) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); };
    // Draws a white page with a grey outline. The clear, paste, copy, import and export pictures
    // are drawn on top of it.
    auto sheet = [&]() {
        pen(grey, 1.2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 11, 15));
        p.setBrush(Qt::NoBrush);
    };
    if (name == QLatin1String("add")) {
        pen(green, 3);
        p.drawLine(QPointF(10, 3), QPointF(10, 17));
        p.drawLine(QPointF(3, 10), QPointF(17, 10));
    } else if (name == QLatin1String("delete") || name == QLatin1String("close")) {
        pen(red, 3);
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    } else if (name == QLatin1String("edit")) {
        pen(blue, 3);
        p.drawLine(QPointF(4, 16), QPointF(15, 5));
        pen(grey, 1.5);
        p.drawLine(QPointF(3, 18), QPointF(8, 18));
    } else if (name == QLatin1String("clear")) {
        sheet();
        pen(red, 2.2);
        p.drawLine(QPointF(9, 9), QPointF(18, 18));
        p.drawLine(QPointF(18, 9), QPointF(9, 18));
    } else if (name == QLatin1String("paste") || name == QLatin1String("copy")) {
        sheet();
        pen(blue, 1.2);
        for (int y = 6; y <= 14; y += 3)
            p.drawLine(QPointF(6, y), QPointF(12, y));
        if (name == QLatin1String("copy")) {
            pen(grey, 1.2);
            p.drawRect(QRectF(7.5, 5.5, 10, 13));
        }
    } else if (name == QLatin1String("previous")) {
        pen(blue, 2);
        // Arc angles are in sixteenths of a degree. The arc starts at the top of the circle (90°)
        // and sweeps 270° counter-clockwise, leaving the top-right quarter open. The two short
        // lines form an arrowhead at the arc's start, (10, 4).
        p.drawArc(QRectF(4, 4, 12, 12), 90 * 16, 270 * 16);
        p.drawLine(QPointF(10, 4), QPointF(7, 1.5));
        p.drawLine(QPointF(10, 4), QPointF(7, 6.5));
    } else if (name == QLatin1String("import") || name == QLatin1String("export")) {
        sheet();
        pen(green, 2.2);
        const bool in = name == QLatin1String("import");
        p.drawLine(QPointF(6, 11), QPointF(17, 11));
        // For import the tip is at x = 6 with its barbs back at x = 10, pointing left into the
        // page. For export the tip is at x = 17 with its barbs at x = 13, pointing right.
        const qreal tip = in ? 6 : 17;
        const qreal back = in ? 10 : 13;
        p.drawLine(QPointF(tip, 11), QPointF(back, 7.5));
        p.drawLine(QPointF(tip, 11), QPointF(back, 14.5));
    } else if (!name.isEmpty()) {
        // The painter must end before the pixmap it paints on goes out of scope.
        p.end();
        return {};
    }
    p.end();
    return QIcon(pm);
}

} // namespace

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    // With NoFocus, clicking the button does not take keyboard focus from another widget.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(20, 20));
}

void SpeedButton::setGlyph(const QString &glyph)
{
    m_glyph = glyph;
    const QIcon icon = glyphIcon(glyph);
    // A null icon means the name is not a known picture, so the name itself is shown as text, for
    // example "DE".
    if (icon.isNull()) {
        setIcon(QIcon());
        setText(glyph);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        setText(QString());
        setIcon(icon);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

Image::Image(QWidget *parent) : QWidget(parent)
{
}

void Image::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // d is the shorter side minus 2, so the disc stays round and is inset 1 px. At 16×16, d is 14
    // and the font pixel size is 14*3/4 = 10.
    const int d = qMin(width(), height()) - 2;
    const QRectF r(1, 1, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15, 0x65, 0xC0));
    p.drawEllipse(r);
    QFont f = font();
    f.setBold(true);
    // The font is never smaller than 8 px, even on a tiny widget.
    f.setPixelSize(qMax(8, d * 3 / 4));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
}

Arrow::Arrow(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void Arrow::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Arrow::setArrowColor(const QColor &color)
{
    m_arrowColor = color;
    update();
}

void Arrow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath path;
    // All points are fractions of the size, so the arrow stretches with the widget. The shaft runs
    // from 10% to 55% of the width between 35% and 65% of the height, and the head reaches a tip
    // at 95% of the width, half-way down.
    path.moveTo(w * 0.1, h * 0.35);
    path.lineTo(w * 0.55, h * 0.35);
    path.lineTo(w * 0.55, h * 0.1);
    path.lineTo(w * 0.95, h * 0.5);
    path.lineTo(w * 0.55, h * 0.9);
    path.lineTo(w * 0.55, h * 0.65);
    path.lineTo(w * 0.1, h * 0.65);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_arrowColor);
    p.drawPath(path);
}

void Arrow::mousePressEvent(QMouseEvent *event)
{
    // Press, release and double-click events all go to the ClickSequence member with the widget,
    // in the order they arrive.
    m_clicks.emitFor(this, event);
    QWidget::mousePressEvent(event);
}

void Arrow::mouseReleaseEvent(QMouseEvent *event)
{
    m_clicks.emitFor(this, event);
    QWidget::mouseReleaseEvent(event);
}

void Arrow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Not passed on: the default turns it into a second press.
    m_clicks.emitFor(this, event);
    event->accept();
}
