#pragma once

#include "app/DeploymentSettings.h"
#include "app/TForm_Main.h"
#include "support/FakePlatform.h"

#include <QString>
#include <QStringList>

class StatServerProcess;

// The real main window with a scripted platform, driven through the login
// panel as a user would: typing into the edits and clicking Login.
class LoginPanelDriver
{
public:
    explicit LoginPanelDriver(const DeploymentSettings &settings, bool tls = false);
    // The settings of a client of `server` over HTTP (web-access host
    // "127.0.0.1/web").
    static DeploymentSettings SettingsFor(const StatServerProcess &server);
    ~LoginPanelDriver();

    TForm_Main &main() { return *m_windows.main; }
    FakePlatform platform;

    // Types user name and password into the emptied edits and clicks Login;
    // returns when the login click has run to its end.
    void login(const QString &user, const QString &password);
    // Picks the historical-values mode with `year`.
    void chooseHistoricalYear(const QString &year);

    // Whether the login got through to the pages.
    bool onPages();
    // The status memo as it stood last before it was emptied.
    QString lastStatus;

private:
    ProgramWindows m_windows;
};

// The built-in message of the program, as a box shows it.
QString Shown(const QString &builtInMessage);
