#pragma once

#include <QColor>
#include <QWidget>

// The two heading lines above the pipeline grid of form 5: the pressure
// classes of each line-type group on the first line, the diameter classes
// below them, over thirteen columns of the grid's column width. Column 12
// (all lines above 5 bar) has one class and a dash for the diameter.
class PipelineHeading : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int columnWidth READ columnWidth WRITE setColumnWidth)
public:
    static constexpr int ColumnCount = 13;

    explicit PipelineHeading(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int columnWidth() const { return m_columnWidth; }
    void setColumnWidth(int width);

    QSize sizeHint() const override { return {ColumnCount * m_columnWidth, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color{0xD3, 0xD3, 0xD3};
    int m_columnWidth = 47;
};
