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
