#pragma once

#include "server/HttpSession.h"

namespace netprint {

// One request on the process's kept-alive connection: redirects are not
// followed, TLS peers are verified against the system CAs and the extra CA
// file, and the local event loop runs (without user input) until the answer
// or the time-out.
HttpResult send(const HttpConfig &config, const QByteArray &authorization, int timeoutMs, qint64 maxBody, bool isPost,
                const QString &address, const QByteArray &body);
void dropConnections();

} // namespace netprint
