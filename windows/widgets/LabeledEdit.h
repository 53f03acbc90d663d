#pragma once

#include "windows/widgets/KeyFilter.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A one-line edit with its own label (the "edit label"), placed above it or
// on its left. The label lives in the edit's parent and follows the edit's
// position and visibility. The text hint is the placeholder text. A text
// set by the program while the user is elsewhere shows from its start.
class LabeledEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(LabelPosition labelPosition READ labelPosition WRITE setLabelPosition)
    Q_PROPERTY(int labelSpacing READ labelSpacing WRITE setLabelSpacing)
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    enum LabelPosition { LabelAbove, LabelLeft };
    Q_ENUM(LabelPosition)

    explicit LabeledEdit(QWidget *parent = nullptr);
    ~LabeledEdit() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QLabel *editLabel() const { return m_label; }
    QString labelText() const;
    void setLabelText(const QString &text);
    LabelPosition labelPosition() const { return m_position; }
    void setLabelPosition(LabelPosition position);
    int labelSpacing() const { return m_spacing; }
    void setLabelSpacing(int spacing);
    // Width of the label box; 0 sizes it to its text.
    int labelWidth() const { return m_labelWidth; }
    void setLabelWidth(int width);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QString textHint() const { return placeholderText(); }

    // The OnKeyPress handler of the edit.
    void setKeyPressFilter(KeyPressFilter filter) { m_filter = std::move(filter); }

signals:
    void keyReleased(int key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabel();

    int m_tag = 0;
    QPointer<QLabel> m_label;
    LabelPosition m_position = LabelAbove;
    int m_spacing = 3;
    int m_labelWidth = 0;
    QColor m_color;
    KeyPressFilter m_filter;
    bool m_inKeyPress = false;
};
