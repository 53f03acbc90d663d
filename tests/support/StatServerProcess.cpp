/*
 * Starts the statistics server executable as a child process for one test and talks to it over
 * HTTP or HTTPS. Each object has one temporary folder, which holds the database, the pass phrase
 * file and the certificate. start() takes the credentials from the options, or else from the seed
 * folder's statserver.ini. It builds the command line, launches the process and blocks until the
 * process's first output line gives the port. Later calls build addresses and the Basic
 * authorization from that port and those credentials. request() makes each blocking call through a
 * QNetworkAccessManager that is created when first needed and dropped by stop(); get() and the
 * /_test/ helpers are built on it.
 */
#include "support/StatServerProcess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QSslConfiguration>
#include <QUrlQuery>

QByteArray StatServerProcess::Reply::header(const QByteArray &name) const
{
    // Compares names without regard to case; the first matching pair wins when a header repeats,
    // and a missing header gives a null QByteArray.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

StatServerProcess::StatServerProcess() = default;

StatServerProcess::~StatServerProcess()
{
    stop();
}

void StatServerProcess::fail(const QString &why)
{
    // The reason is stored before stop() runs, which leaves m_error alone, so errorString() still
    // has it after the process is gone.
    m_error = why;
    stop();
}

quint16 StatServerProcess::start(const Options &options)
{
    // Ends any earlier server first, so start() may be called again on the same object; the
    // temporary folder is kept, so a certificate made by an earlier start is reused.
    stop();
    m_options = options;
    m_error.clear();
    m_port = 0;
    if (m_options.seedDir.isEmpty())
        m_options.seedDir = QStringLiteral(OVIDOR_SOURCE_DIR "/data/demo");
    if (!m_dir) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid()) {
            m_error = QStringLiteral("cannot create a temporary folder");
            return 0;
        }
    }
    // A single deadline covers making the certificate, starting the process and waiting for the
    // first line, so startTimeoutMs limits the whole start, not each step.
    const QDeadlineTimer deadline(m_options.startTimeoutMs);

    QSettings ini(QDir(m_options.seedDir).filePath(QStringLiteral("statserver.ini")), QSettings::IniFormat);
    // A pass phrase given in the options wins; only an empty one falls back to the ini file, and
    // if that has none either, start() gives up before launching anything.
    m_passPhrase = !m_options.passPhrase.isEmpty() ? m_options.passPhrase : ini.value(QStringLiteral("Auth/PassPhrase")).toString();
    m_authUser = !m_options.authUser.isEmpty() ? m_options.authUser
                                               : ini.value(QStringLiteral("Auth/User"), QStringLiteral("Ovidor")).toString();
    if (m_passPhrase.isEmpty()) {
        m_error = QStringLiteral("no pass phrase: none given and none in %1/statserver.ini").arg(m_options.seedDir);
        return 0;
    }

    m_dbFile = m_options.dbFile.isEmpty() ? m_dir->filePath(QStringLiteral("statserver.db")) : m_options.dbFile;
    QStringList args{QStringLiteral("--db"), m_dbFile, QStringLiteral("--seed"), m_options.seedDir,
                     QStringLiteral("--auth-user"), m_authUser};
    // The pass phrase reaches the server through its seed folder or a file
    // only this user reads, never through the command line (the process list
    // shows that to every user).
    if (!m_options.passPhrase.isEmpty()) {
        const QString passPhraseFile = m_dir->filePath(QStringLiteral("passphrase"));
        QFile file(passPhraseFile);
        // Permissions are narrowed right after the open and before anything is written; a failed
        // step leaves start() returning 0 with no process launched.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(m_options.passPhrase.toUtf8() + '\n') < 0) {
            m_error = QStringLiteral("cannot write %1").arg(passPhraseFile);
            return 0;
        }
        file.close();
        args << QStringLiteral("--auth-passphrase-file") << passPhraseFile;
    }
    if (m_options.control)
        args << QStringLiteral("--control");
    if (m_options.https) {
        // Gets at least 1 ms, so that a deadline already spent still passes a positive time-out to
        // the wait.
        if (!makeCertificate(int(qMax<qint64>(1, deadline.remainingTime()))))
            return 0;
        args << QStringLiteral("--cert") << m_certFile << QStringLiteral("--key") << m_keyFile;
    }
    args << m_options.extraArgs;

    m_process = std::make_unique<QProcess>();
    // The server's stderr goes straight to the test's stderr, while stdout stays readable here for
    // the line that reports the port.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(OVIDOR_STATSERVER), args);
    if (!m_process->waitForStarted(int(qMax<qint64>(1, deadline.remainingTime())))) {
        fail(QStringLiteral("statserver did not start: ") + m_process->errorString());
        return 0;
    }
    // Polls until one full line has arrived. A process that ended or a spent deadline ends the
    // start with a reason. Otherwise each wait is capped at 1 s, so the process state is checked
    // again at least once a second even when nothing is printed. For example, with 30000 ms left
    // it waits 1000 ms, and with 300 ms left it waits 300 ms.
    while (!m_process->canReadLine()) {
        if (m_process->state() != QProcess::Running) {
            fail(QStringLiteral("statserver ended before it listened (exit code %1)").arg(m_process->exitCode()));
            return 0;
        }
        if (deadline.hasExpired()) {
            fail(QStringLiteral("statserver did not report its port in time"));
            return 0;
        }
        m_process->waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
    }
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    static const QRegularExpression pattern(QStringLiteral("^statserver listening on (https?)://127\\.0\\.0\\.1:(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch() || (match.captured(1) == QLatin1String("https")) != m_options.https) {
        fail(QStringLiteral("unexpected first line of statserver: ") + line);
        return 0;
    }
    m_port = quint16(match.captured(2).toUInt());
    return m_port;
}

bool StatServerProcess::makeCertificate(int timeoutMs)
{
    m_certFile = m_dir->filePath(QStringLiteral("cert.pem"));
    m_keyFile = m_dir->filePath(QStringLiteral("key.pem"));
    // Both files must be present; if only one of them is, both are made again.
    if (QFile::exists(m_certFile) && QFile::exists(m_keyFile))
        return true;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), m_keyFile, QStringLiteral("-out"), m_certFile,
                   QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!openssl.waitForFinished(timeoutMs) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAll());
        openssl.kill();
        openssl.waitForFinished();
        return false;
    }
    return true;
}

void StatServerProcess::stop()
{
    // Closing the keep-alive connections first lets the server end at once.
    m_nam.reset();
    // Asks the process to end, waits up to 5 s, then kills it and waits up to 5 s more. The port
    // and the error text are left as they were.
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }
}

qint64 StatServerProcess::processId() const
{
    // After stop() the process object is reset, so this gives 0 then as well as before any start.
    return m_process ? m_process->processId() : 0;
}

bool StatServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString StatServerProcess::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl StatServerProcess::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_options.https ? QStringLiteral("https") : QStringLiteral("http"), QString::number(m_port)));
}

QByteArray StatServerProcess::authorization() const
{
    // The password sent is the lowercase hex MD5 of the pass phrase, not the phrase itself, so the
    // header is "Basic " followed by the Base64 of user, ":" and 32 hex digits.
    const QByteArray password = QCryptographicHash::hash(m_passPhrase.toUtf8(), QCryptographicHash::Md5).toHex();
    return "Basic " + (m_authUser.toUtf8() + ':' + password).toBase64();
}

QList<QSslCertificate> StatServerProcess::caCertificates() const
{
    // The certificate path is set only once an HTTPS start has reached makeCertificate, so plain
    // HTTP gives an empty list.
    if (m_certFile.isEmpty())
        return {};
    return QSslCertificate::fromPath(m_certFile, QSsl::Pem);
}

QString StatServerProcess::userKey(const QString &user, const QString &password)
{
    // Each part is trimmed on its own before they are joined, so "a " and " b" give the MD5 of
    // "ab".
    return QString::fromLatin1(
        QCryptographicHash::hash((user.trimmed() + password.trimmed()).toUtf8(), QCryptographicHash::Md5).toHex());
}

StatServerProcess::Reply StatServerProcess::request(const QByteArray &method, const QString &pathAndQuery,
                                                    const QByteArray &body, const QByteArray &contentType,
                                                    bool authenticate)
{
    Reply result;
    if (!m_nam)
        m_nam = std::make_unique<QNetworkAccessManager>();
    // The path and query are appended to the base address as plain text, and tolerant parsing
    // keeps the caller's percent-encoding.
    QNetworkRequest req(QUrl(baseUrl().toString() + pathAndQuery, QUrl::TolerantMode));
    // Redirects are not followed, so a test sees the 3xx status and its Location header itself.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(60000);
    if (authenticate)
        req.setRawHeader("Authorization", authorization());
    // A Content-Type is sent whenever there is a body, and also for a POST whose body is empty.
    if (!body.isEmpty() || method == "POST")
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The fresh self-signed certificate is added to the default trusted authorities for this
    // request only.
    if (m_options.https) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(caCertificates());
        req.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = m_nam->sendCustomRequest(req, method, body);
    // A reply that already finished needs no loop. Otherwise a local event loop runs until it
    // finishes, and the 60 s transfer time-out ends a request that hangs.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // When no HTTP answer arrived, the attribute is invalid and the status becomes 0; the network
    // error then tells why.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    // The reply belongs to the manager; deleteLater frees it the next time an event loop runs.
    reply->deleteLater();
    return result;
}

QByteArray StatServerProcess::get(const QString &pathAndQuery)
{
    const Reply r = request("GET", pathAndQuery);
    if (r.status != 200)
        return QByteArray();
    // Keeps "200 with an empty body" (an empty but non-null array) apart from a failed request (a
    // null array); the helpers below compare with "ok" or test for null.
    return r.body.isNull() ? QByteArray("") : r.body;
}

namespace {

QString Encoded(const QString &value)
{
    // Encodes everything except the unreserved characters, so a "/" or "&" inside a path or user
    // id does not break the query it is put into.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QStringList StatServerProcess::log()
{
    const QByteArray body = get(QStringLiteral("/_test/log"));
    QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    // A body that ends in a newline leaves an empty last element, which is dropped; an empty or
    // failed reply therefore gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool StatServerProcess::reset()
{
    return get(QStringLiteral("/_test/reset")) == "ok";
}

bool StatServerProcess::failUploads(int count, int after)
{
    // The server is told to let `after` uploads through and to refuse the `count` uploads that
    // follow.
    return get(QStringLiteral("/_test/fail_uploads?count=%1&after=%2").arg(count).arg(after)) == "ok";
}

bool StatServerProcess::failWithStatus(const QString &path, int status, int count)
{
    return get(QStringLiteral("/_test/status?path=%1&code=%2&count=%3")
               .arg(Encoded(path), QString::number(status), QString::number(count))) == "ok";
}

bool StatServerProcess::delay(const QString &path, int ms, int count)
{
    return get(QStringLiteral("/_test/delay?path=%1&ms=%2&count=%3")
               .arg(Encoded(path), QString::number(ms), QString::number(count))) == "ok";
}

QString StatServerProcess::storedAnswer(const QString &user, int year, const QString &fNumber)
{
    const QByteArray body =
        get(QStringLiteral("/_test/answer?user=%1&year=%2&f=%3").arg(Encoded(user), QString::number(year), Encoded(fNumber)));
    // A failed GET becomes a null QString, which the header documents as "nothing stored".
    return body.isNull() ? QString() : QString::fromUtf8(body);
}

QString StatServerProcess::storedMaster(const QString &user, const QString &uNumber)
{
    const QByteArray body = get(QStringLiteral("/_test/master?user=%1&u=%2").arg(Encoded(user), Encoded(uNumber)));
    return body.isNull() ? QString() : QString::fromUtf8(body);
}
