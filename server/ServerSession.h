#pragma once

#include <QString>

class TForm_Main;

// Server communication of the main window: request settings and proxy
// modes, the online login with the loading of the survey data, and the
// uploads.
class ServerSession
{
public:
    explicit ServerSession(TForm_Main &main);

    void DetectSystemProxy();
    // The online branch of the login click.
    void OnlineLogin();
    bool UploadMasterData();
    bool UploadAnswers(const QString &prefix);

private:
    TForm_Main &m;
};
