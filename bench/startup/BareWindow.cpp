// The baseline of bench_startup: the barest Qt Widgets program, one empty
// window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 567);
    window.show();
    return QApplication::exec();
}
