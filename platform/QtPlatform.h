#pragma once

#include "platform/Platform.h"

#include <future>

// The real platform: Qt message boxes, clipboard, desktop services, file and
// print dialogs, the TLS backend and the system proxy setting.
class QtPlatform : public Platform
{
public:
    // Starts loading the TLS backend on a thread of its own, so that the
    // windows are built meanwhile and the window does not wait for it when
    // it is shown.
    QtPlatform();
    ~QtPlatform() override;

    void showMessage(QWidget *parent, const QString &text) override;
    bool askQuestion(QWidget *parent, const QString &caption, const QString &text,
                     const QString &yesCaption, const QString &noCaption, BoxIcon icon) override;
    Qt::KeyboardModifiers keyboardModifiers() override;
    bool clipboardHasText() override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QDateTime now() override;
    bool openUrl(const QString &address) override;
    QString getOpenFileName(QWidget *parent, const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &suggestedName, const QString &filter,
                            const QString &defaultSuffix) override;
    bool printDialog(QWidget *parent, QPrinter &printer) override;
    bool tlsAvailable() override;
    void startTlsCheck() override;
    std::optional<QString> systemProxyList() override;
    bool fileExists(const QString &name) override;
    bool startRemoteBrowser(QWidget *window, int timeoutMs) override;

private:
    std::shared_future<bool> m_tls;
};

// Builds the named proxy list text ("http=host:port;https=host:port") from
// proxy variables such as http_proxy and https_proxy. Empty when neither is
// set.
QString ProxyListFromEnvironment(const QString &httpProxy, const QString &httpsProxy);

// Whether the process runs inside a session of the web access: on the X
// display the gateway started for it (`sessionDisplay`, from
// OVIDOR_WEBACCESS_DISPLAY) through the xcb platform.
bool InsideWebAccessSession(const QString &platformName, const QString &display, const QString &sessionDisplay);
