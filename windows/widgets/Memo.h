#pragma once

#include "windows/widgets/KeyFilter.h"

#include <QColor>
#include <QPlainTextEdit>

// A multi-line text field with a length limit and an OnKeyPress filter.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit Memo(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // 0 means no limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    void setKeyPressFilter(KeyPressFilter filter) { m_filter = std::move(filter); }

signals:
    // Pasted or dropped text did not fit under the length limit: only its
    // beginning was taken.
    void textCut();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void enforceMaxLength();

    int m_tag = 0;
    int m_maxLength = 0;
    QColor m_color;
    KeyPressFilter m_filter;
    bool m_trimming = false;
};
