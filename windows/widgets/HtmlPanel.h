#pragma once

#include <QTextBrowser>

// An HTML text panel. Documents are shown as given; nothing is fetched from
// outside the document.
class HtmlPanel : public QTextBrowser
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit HtmlPanel(QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void scrollToTop();
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_tag = 0;
};
