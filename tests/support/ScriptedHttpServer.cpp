#include "support/ScriptedHttpServer.h"

#include <memory>
#include <QTcpSocket>
#include <QTimer>

ScriptedHttpServer::Reply ScriptedHttpServer::ok(const QByteArray &body)
{
    return Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                 false, 0};
}

ScriptedHttpServer::Reply ScriptedHttpServer::status(int code, const QByteArray &extraHeaders)
{
    return Reply{"HTTP/1.1 " + QByteArray::number(code) + " Scripted\r\n" + extraHeaders
                     + "Content-Length: 0\r\nConnection: close\r\n\r\n",
                 false, 0};
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onConnection);
}

bool ScriptedHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString ScriptedHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void ScriptedHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.startsWith('\x16')) {
        // A TLS handshake sent to this plain HTTP server: refused at once,
        // as a real server does.
        ++tlsAttempts;
        buffer.clear();
        socket->write(status(400).raw);
        socket->disconnectFromHost();
        return;
    }
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    requests.append(request);

    QList<Reply> &queued = m_once[request.path()];
    const Reply reply = queued.isEmpty() ? m_routes.value(request.path(), status(404)) : queued.takeFirst();
    if (reply.hold)
        return;
    if (reply.trickleMs > 0) {
        auto *timer = new QTimer(socket);
        timer->setInterval(reply.trickleMs);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes = reply.raw] {
            if (*sent >= bytes.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(bytes.mid((*sent)++, 1));
        });
        timer->start();
        return;
    }
    socket->write(reply.raw);
    socket->disconnectFromHost();
}
