#include "windows/widgets/PipelineHeading.h"

#include <QPainter>

namespace {

// One labelled cell of a heading line: first column and number of columns.
struct HeadingCell
{
    int firstColumn;
    int span;
    const char *text;
};

// Columns 0-5 are connection lines, 6-11 distribution/transport lines, each
// split into 0-1 bar and >1-5 bar; column 12 holds every line above 5 bar.
constexpr HeadingCell PressureCells[] = {
    {0, 3, "0-1 bar"}, {3, 3, ">1-5 bar"}, {6, 3, "0-1 bar"}, {9, 3, ">1-5 bar"}, {12, 1, ">5 bar"},
};

constexpr const char *DiameterTexts[] = {"<80", "80-199", "\u2265" "200"};

} // namespace

PipelineHeading::PipelineHeading(QWidget *parent) : QWidget(parent)
{
}

void PipelineHeading::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void PipelineHeading::setColumnWidth(int width)
{
    m_columnWidth = qMax(1, width);
    updateGeometry();
    update();
}

void PipelineHeading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);

    const int w = m_columnWidth;
    const int lineHeight = height() / 2;
    const QColor line = m_color.darker(135);
    const QColor groupLine = m_color.darker(220);
    p.setFont(font());

    auto drawCell = [&](const QRect &r, const QString &text) {
        p.setPen(line);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.setPen(Qt::black);
        p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter, text);
    };

    // First line: pressure classes.
    for (const HeadingCell &c : PressureCells)
        drawCell(QRect(c.firstColumn * w, 0, c.span * w, lineHeight), QString::fromUtf8(c.text));

    // Second line: diameter classes; a dash where all diameters are counted.
    for (int col = 0; col < ColumnCount; ++col) {
        const QString text = col == ColumnCount - 1 ? QStringLiteral("\u2013") : QString::fromUtf8(DiameterTexts[col % 3]);
        drawCell(QRect(col * w, lineHeight, w, height() - lineHeight), text);
    }

    // The line-type groups are set apart by darker lines, matching the
    // column-group panels above the heading.
    p.setPen(groupLine);
    for (int col : {6, 12})
        p.drawLine(col * w - 1, 0, col * w - 1, height() - 1);
}
