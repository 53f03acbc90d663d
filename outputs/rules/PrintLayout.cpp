#include "outputs/rules/PrintLayout.h"

QRect PrintedWindowRect(QSize windowSize, int printerDpiX, int printerDpiY, int screenDpi)
{
    if (screenDpi <= 0)
        return {};
    const qint64 w = qint64(windowSize.width()) * printerDpiX / screenDpi;
    const qint64 h = qint64(windowSize.height()) * printerDpiY / screenDpi;
    return QRect(printerDpiX / 2, printerDpiY, int(w), int(h));
}
