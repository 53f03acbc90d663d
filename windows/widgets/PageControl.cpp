#include "windows/widgets/PageControl.h"


PageControl::PageControl(QWidget *parent) : QStackedWidget(parent)
{
}

void PageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    if (onChanging)
        onChanging();
    if (index != currentIndex()) {
        setCurrentIndex(index);
        emit pageChanged(index);
    }
}

