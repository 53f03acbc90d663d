/*
 * Starts the program: it sets a 12-pixel default font, builds the windows with the login panel
 * first and shows the main window; if building throws, the error is shown in a message box and the
 * program exits with code 1.
 */
#include "app/DeploymentSettings.h"
#include "app/TForm_Main.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovidor"));
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    QtPlatform platform;
    QStringList arguments = QApplication::arguments();
    // TForm_Main expects the arguments without the program name, which is their first entry.
    arguments.removeFirst();

    ProgramWindows windows;
    try {
        // The login panel is on screen first; the pages and dialogs are
        // built behind it.
        windows = ProgramWindows::create(platform, DeploymentSettings::load(), arguments, WindowBuild::LoginPanelFirst);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ovidor"), QString::fromUtf8(e.what()));
        return 1;
    }
    windows.main->show();
    return QApplication::exec();
}
