#pragma once

#include <QStackedWidget>

#include <functional>

// Pages without tabs. Every change of the active page first runs the
// changing hook, while the old page is still current.
class PageControl : public QStackedWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit PageControl(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int activePageIndex() const { return currentIndex(); }
    // Runs the changing hook, then shows the page. Asking for the page
    // already shown changes nothing and runs no hook.
    void setActivePageIndex(int index);
    QWidget *page(int index) const { return widget(index); }
    int pageCount() const { return count(); }

    std::function<void()> onChanging;

signals:
    void pageChanged(int index);

private:
    int m_tag = 0;
};

