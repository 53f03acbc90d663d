#include "outputs/rules/GuideAddresses.h"

QString GuideConfigKey(int button)
{
    return QStringLiteral("UrlWegleitung%1").arg(button == 9 ? 8 : button);
}

QString PortalAddress(const QString &configured, const QString &credentialHash, const QString &surveyYear)
{
    return configured + credentialHash + QStringLiteral("year=") + surveyYear;
}
