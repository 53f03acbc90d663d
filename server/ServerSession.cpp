/*
 * Wires the proxy radio buttons to their handlers, builds the request configuration from the
 * deployment settings and the proxy edits, and sends each request through a new HttpSession. Also
 * forms the configuration endpoint address and reads configured addresses from the configuration
 * table.
 */
#include "server/ServerSession.h"

#include "app/TForm_Main.h"
#include "platform/Platform.h"
#include "server/rules/ProxyList.h"

#include <QRadioButton>

ServerSession::ServerSession(TForm_Main &main) : m(main)
{
    // toggled fires on both checking and unchecking, so each handler tests its own button's state
    // before acting.
    QObject::connect(m.RadioButton_Proxy_automatisch, &QRadioButton::toggled, &m,
                     [this] { RadioButton_Proxy_automatischChange(); });
    QObject::connect(m.RadioButton_Proxy_manuell, &QRadioButton::toggled, &m,
                     [this] { RadioButton_Proxy_manuellChange(); });
    QObject::connect(m.RadioButton_Proxy_aus, &QRadioButton::toggled, &m, [this] { RadioButton_Proxy_ausChange(); });
}

void ServerSession::DetectSystemProxy()
{
    const std::optional<QString> list = m.platform().systemProxyList();
    // When the platform reports no system proxy, the edits keep what they hold.
    if (!list)
        return;
    const ProxyEditChange change = ParseSystemProxyList(*list, m.UrlScheme);
    // Only the parts the parse returned are written; a missing port or host leaves that edit as it
    // is.
    if (change.port)
        m.LabeledEdit_Proxy_Port->setText(*change.port);
    if (change.host)
        m.LabeledEdit_Proxy_Host->setText(*change.host);
}

void ServerSession::RadioButton_Proxy_automatischChange()
{
    if (m.RadioButton_Proxy_automatisch->isChecked())
        DetectSystemProxy();
}

void ServerSession::RadioButton_Proxy_manuellChange()
{
    m.Panel_Proxy->setVisible(m.RadioButton_Proxy_manuell->isChecked());
}

void ServerSession::RadioButton_Proxy_ausChange()
{
    if (!m.RadioButton_Proxy_aus->isChecked())
        return;
    // The port edit is not cleared, only host, user name and password.
    m.LabeledEdit_Proxy_Host->clear();
    m.LabeledEdit_Proxy_UserName->clear();
    m.LabeledEdit_Proxy_Password->clear();
}

HttpConfig ServerSession::RequestConfig() const
{
    HttpConfig c;
    const DeploymentSettings &s = m.settings();
    c.authUser = s.authUser();
    c.authPassPhrase = s.authPassPhrase();
    c.extraCaFile = s.extraCaFile();
    c.proxy.host = m.LabeledEdit_Proxy_Host->text();
    c.proxy.port = m.LabeledEdit_Proxy_Port->text();
    c.proxy.user = m.LabeledEdit_Proxy_UserName->text();
    c.proxy.password = m.LabeledEdit_Proxy_Password->text();
    return c;
}

HttpResult ServerSession::Request(RequestKind kind, const QString &url, const std::optional<QByteArray> &formBody)
{
    // The configuration is read from the edits at this moment, so a changed proxy applies from the
    // next request on.
    HttpSession session(RequestConfig(), HttpSession::timeouts().forKind(kind));
    return formBody ? session.post(url, *formBody) : session.get(url);
}

QString ServerSession::ConfigUrl() const
{
    QString host = m.settings().configHost();
    // Trailing slashes are removed so the path joins with exactly one; "host/" and "host//" both
    // give "host/auth_get_config.php".
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/auth_get_config.php");
}

std::optional<QString> ServerSession::ConfiguredAddress(const QString &key) const
{
    const QString value = m.tables().GetConfigValue(key);
    // A whitespace-only value counts as missing, but a present value is returned untrimmed.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return value;
}
