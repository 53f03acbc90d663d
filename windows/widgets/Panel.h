#pragma once

#include "windows/widgets/ClickSequence.h"

#include <QColor>
#include <QFrame>
#include <QString>

// A panel: a coloured container with a caption drawn inside it, a bevel and
// click, double-click (see ClickSequence) and mouse enter/leave events. Its
// hint is the tooltip.
class Panel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(QColor bevelColor READ bevelColor WRITE setBevelColor)
    Q_PROPERTY(bool parentColor READ parentColor WRITE setParentColor)
    Q_PROPERTY(int captionIndent READ captionIndent WRITE setCaptionIndent)
public:
    enum Bevel { BevelNone, BevelRaised, BevelLowered };
    Q_ENUM(Bevel)

    explicit Panel(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    Bevel bevelOuter() const { return m_bevel; }
    void setBevelOuter(Bevel bevel);
    QColor bevelColor() const { return m_bevelColor; }
    void setBevelColor(const QColor &color);

    // With the parent's colour the panel paints no background of its own.
    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool parentColor)
    {
        m_parentColor = parentColor;
        update();
    }

    // Room kept free of the caption at the left edge (for a mark placed there).
    int captionIndent() const { return m_captionIndent; }
    void setCaptionIndent(int indent)
    {
        m_captionIndent = indent;
        update();
    }

    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }

signals:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_tag = 0;
    QString m_caption;
    QColor m_color{0xF0, 0xF0, 0xF0};
    QColor m_fontColor{Qt::black};
    QColor m_bevelColor;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_bevel = BevelRaised;
    ClickSequence m_clicks;
    bool m_parentColor = false;
    int m_captionIndent = 0;
};
