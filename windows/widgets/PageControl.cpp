/*
 * Changes the page only for a valid index that differs from the current one, running onChanging
 * first and emitting pageChanged afterwards.
 */
#include "windows/widgets/PageControl.h"


PageControl::PageControl(QWidget *parent) : QStackedWidget(parent)
{
}

void PageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    if (onChanging)
        onChanging();
    setCurrentIndex(index);
    emit pageChanged(index);
}

