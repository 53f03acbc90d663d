#pragma once

#include <QRect>
#include <QSize>

// Where the picture of a window of `windowSize` screen pixels is printed on
// a sheet: half an inch from the left, one inch from the top, scaled from
// the screen's pixels per inch to the printer's dots per inch and truncated
// to whole dots.
QRect PrintedWindowRect(QSize windowSize, int printerDpiX, int printerDpiY, int screenDpi);
