#include "server/ServerSession.h"

#include "app/TForm_Main.h"

ServerSession::ServerSession(TForm_Main &main) : m(main)
{
}

void ServerSession::DetectSystemProxy()
{
}

void ServerSession::OnlineLogin()
{
    m.LoginCommonEnd();
}

bool ServerSession::UploadMasterData()
{
    return false;
}

bool ServerSession::UploadAnswers(const QString &prefix)
{
    Q_UNUSED(prefix);
    return false;
}
