#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A forward proxy with basic proxy authentication (tinyproxy) on a free
// loopback port, for the time of a test.
class TinyProxyProcess
{
public:
    static constexpr const char *Binary = "/usr/bin/tinyproxy";

    TinyProxyProcess() = default;
    ~TinyProxyProcess();
    TinyProxyProcess(const TinyProxyProcess &) = delete;
    TinyProxyProcess &operator=(const TinyProxyProcess &) = delete;

    static bool available();
    // Starts the proxy and waits (with a deadline) until it accepts
    // connections; false with errorString() telling why.
    bool start(const QString &user, const QString &password);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
