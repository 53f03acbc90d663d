/*
 * Runs a tinyproxy forward proxy as a child process for a test. It writes a configuration in a
 * temporary folder that listens on loopback only and asks for basic authentication with the given
 * user and password. start() probes for a free port, writes the configuration, launches the binary
 * in the foreground and polls until the proxy accepts TCP connections. It makes up to five
 * attempts, each on a new port. The destructor terminates the proxy and kills it after 3 s.
 */
#include "support/TinyProxyProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

TinyProxyProcess::~TinyProxyProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

bool TinyProxyProcess::available()
{
    return QFileInfo(QString::fromLatin1(Binary)).isExecutable();
}

bool TinyProxyProcess::start(const QString &user, const QString &password)
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        {
            // The probe server closes at the end of this block, which frees the port for
            // tinyproxy; another process can take the port in the meantime, and that is why the
            // loop tries again with a new port.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                m_error = QStringLiteral("no free port");
                return false;
            }
            m_port = probe.serverPort();
        }
        const QString confPath = m_dir->filePath(QStringLiteral("tinyproxy.conf"));
        QFile conf(confPath);
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = conf.errorString();
            return false;
        }
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nBasicAuth %2 %3\n"
                                  "LogLevel Info\nMaxClients 20\n")
                       .arg(m_port)
                       .arg(user, password)
                       .toUtf8());
        conf.close();

        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // "-d" keeps tinyproxy in the foreground, so QProcess follows the real proxy process and
        // can end it.
        m_process->start(QString::fromLatin1(Binary), {QStringLiteral("-d"), QStringLiteral("-c"), confPath});
        if (!m_process->waitForStarted(5000)) {
            m_error = m_process->errorString();
            return false;
        }
        // Ready once it accepts a connection.
        const QDeadlineTimer deadline(5000);
        // Each connection attempt waits up to 200 ms, and the short wait for the process in
        // between returns at once if the proxy has exited; the loop stops at the 5 s deadline or
        // when the process is no longer running.
        while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            m_process->waitForFinished(20); // lets it run on; returns early if it ended
        }
        // The proxy's merged output becomes the reason; the process is killed and reaped before
        // the next attempt starts on a fresh port.
        m_error = QStringLiteral("tinyproxy did not come up: ") + QString::fromLocal8Bit(m_process->readAll());
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    return false;
}
