#include "platform/QtPlatform.h"

#include "platform/NetworkPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wininet.h>
#endif

namespace {

QString forDisplay(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

QMessageBox::Icon toQtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// "scheme://user:pass@host:port/path" -> "host:port"
QString proxyHostPort(QString value)
{
    value = value.trimmed();
    const qsizetype scheme = value.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        value = value.mid(scheme + 3);
    const qsizetype at = value.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        value = value.mid(at + 1);
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        value = value.left(slash);
    return value;
}

// Shows the window's title as the title of the browser page: the remote
// display carries it as its desktop name, which the session page takes over.
class RemoteTitle : public QObject
{
public:
    RemoteTitle(QWidget *window, QString display) : QObject(window), m_display(std::move(display))
    {
        window->installEventFilter(this);
        publish(window->windowTitle());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange)
            if (auto *w = qobject_cast<QWidget *>(watched))
                publish(w->windowTitle());
        return false;
    }

private:
    // One setter at a time; the latest title wins.
    void publish(const QString &title)
    {
        if (m_running) {
            m_pending = title;
            return;
        }
        m_running = true;
        m_sent = title;
        auto *process = new QProcess(this);
        connect(process, &QProcess::finished, this, [this, process] { done(process); });
        connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                done(process);
        });
        process->start(QStringLiteral("vncconfig"),
                       {QStringLiteral("-display"), m_display, QStringLiteral("-set"), QStringLiteral("desktop=") + title});
    }

    void done(QProcess *process)
    {
        process->deleteLater();
        m_running = false;
        if (m_pending) {
            const QString next = *m_pending;
            m_pending.reset();
            if (next != m_sent)
                publish(next);
        }
    }

    QString m_display;
    QString m_sent;
    std::optional<QString> m_pending;
    bool m_running = false;
};

} // namespace

void QtPlatform::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Ovidor"));
    box.setText(forDisplay(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtPlatform::askQuestion(QWidget *parent, const QString &caption, const QString &text,
                             const QString &yesCaption, const QString &noCaption, BoxIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(forDisplay(caption));
    box.setText(forDisplay(text));
    box.setIcon(toQtIcon(icon));
    QPushButton *yes = box.addButton(forDisplay(yesCaption), QMessageBox::YesRole);
    QPushButton *no = box.addButton(forDisplay(noCaption), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

Qt::KeyboardModifiers QtPlatform::keyboardModifiers()
{
    return QGuiApplication::queryKeyboardModifiers();
}

bool QtPlatform::clipboardHasText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

QString QtPlatform::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtPlatform::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QDateTime QtPlatform::now()
{
    return QDateTime::currentDateTime();
}

bool QtPlatform::openUrl(const QString &address)
{
    if (address.trimmed().isEmpty())
        return false;
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString QtPlatform::getOpenFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString QtPlatform::getSaveFileName(QWidget *parent, const QString &suggestedName, const QString &filter,
                                    const QString &defaultSuffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggestedName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtPlatform::printDialog(QWidget *parent, QPrinter &printer)
{
    return NetworkPrint().printDialog(parent, printer);
}

QtPlatform::QtPlatform() = default;

void QtPlatform::startTlsCheck()
{
    // The network module and with it the TLS backend are loaded on a thread
    // of their own (some 25 ms of loading).
    if (!m_tls.valid())
        m_tls = std::async(std::launch::async, [] { return NetworkPrint().supportsTls(); }).share();
}

QtPlatform::~QtPlatform()
{
    if (m_tls.valid())
        m_tls.wait();
}

bool QtPlatform::tlsAvailable()
{
    // The TLS backend answers for itself: on Windows the system's own TLS
    // (or OpenSSL, if that is the backend Qt loads), elsewhere OpenSSL.
    startTlsCheck();
    return m_tls.get();
}

QString ProxyListFromEnvironment(const QString &httpProxy, const QString &httpsProxy)
{
    QStringList entries;
    if (!httpProxy.trimmed().isEmpty())
        entries.append(QStringLiteral("http=") + proxyHostPort(httpProxy));
    if (!httpsProxy.trimmed().isEmpty())
        entries.append(QStringLiteral("https=") + proxyHostPort(httpsProxy));
    return entries.join(QLatin1Char(';'));
}

std::optional<QString> QtPlatform::systemProxyList()
{
#ifdef Q_OS_WIN
    char buffer[4096] = {};
    DWORD size = sizeof(buffer);
    if (!InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer, &size))
        return std::nullopt;
    const auto *info = reinterpret_cast<const INTERNET_PROXY_INFO *>(buffer);
    if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info->lpszProxy)
        return std::nullopt;
    return QString::fromLocal8Bit(reinterpret_cast<const char *>(info->lpszProxy));
#else
    auto env = [](const char *lower, const char *upper) {
        QString v = qEnvironmentVariable(lower);
        return v.isEmpty() ? qEnvironmentVariable(upper) : v;
    };
    const QString list = ProxyListFromEnvironment(env("http_proxy", "HTTP_PROXY"), env("https_proxy", "HTTPS_PROXY"));
    if (list.isEmpty())
        return std::nullopt;
    return list;
#endif
}

bool QtPlatform::fileExists(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).isFile();
}

bool InsideWebAccessSession(const QString &platformName, const QString &display, const QString &sessionDisplay)
{
    return platformName == QLatin1String("xcb") && !sessionDisplay.isEmpty() && display == sessionDisplay;
}

bool QtPlatform::startRemoteBrowser(QWidget *window, int timeoutMs)
{
    // The web access starts this process on the remote display of the
    // browser session (a display server of its own per session), so the
    // display is up before the program is: what is left is to make sure the
    // window really is there and not on a local desktop, where a window
    // pinned to the top left corner without the proxy settings would only
    // be broken. Outside a session the start fails.
    if (timeoutMs <= 0
        || !InsideWebAccessSession(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                                   qEnvironmentVariable("OVIDOR_WEBACCESS_DISPLAY")))
        return false;
    new RemoteTitle(window, qEnvironmentVariable("DISPLAY"));
    return true;
}
