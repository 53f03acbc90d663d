/*
 * Sets up a read-only text browser that follows no links and loads no resources.
 */
#include "windows/widgets/HtmlPanel.h"

#include <QScrollBar>

HtmlPanel::HtmlPanel(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void HtmlPanel::scrollToTop()
{
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

// An empty result for every type and name leaves images and style sheets unloaded.
QVariant HtmlPanel::loadResource(int, const QUrl &)
{
    return {};
}
