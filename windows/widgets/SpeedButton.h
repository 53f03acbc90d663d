#pragma once

#include "windows/widgets/ClickSequence.h"

#include <QToolButton>
#include <QWidget>

// A flat tool button without caption; its Tag is the id of its hint.
// `glyph` names the picture drawn on it ("add", "delete", "edit", "paste",
// "previous", "import", "export", "clear", "copy", "close", or a short text
// such as "DE").
class SpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)
public:
    explicit SpeedButton(QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString glyph() const { return m_glyph; }
    void setGlyph(const QString &glyph);
    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }

private:
    int m_tag = 0;
    QString m_glyph;
};

// A small picture that explains the field beside it through its hint.
class Image : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit Image(QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag = 0;
};

// The clickable arrow beside a "weiter" link (clicks as in ClickSequence).
class Arrow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor arrowColor READ arrowColor WRITE setArrowColor)
public:
    explicit Arrow(QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor arrowColor() const { return m_arrowColor; }
    void setArrowColor(const QColor &color);

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ClickSequence m_clicks;
    int m_tag = 0;
    QColor m_color{0xF0, 0xF0, 0xF0};
    QColor m_arrowColor{0x2E, 0x7D, 0x32};
};
