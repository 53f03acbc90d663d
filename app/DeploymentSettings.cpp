/*
 * Finds the first existing settings file among the candidate paths and reads its keys into fields,
 * with whitespace trimmed. It also records which keys were present. PlainHttpFallback is turned
 * into a flag, and a value it cannot read is kept for the error text. The two problem methods then
 * check the recorded keys and values.
 */
#include "app/DeploymentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QStringList DeploymentSettings::defaultCandidates()
{
    QStringList c;
    // The working directory comes first and the executable's directory second. When both are the
    // same directory, the path is listed once, so the "gesucht" list in the error text holds no
    // duplicate.
    c.append(QDir::current().absoluteFilePath(QString::fromLatin1(FileName)));
    const QString beside = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromLatin1(FileName));
    if (!c.contains(beside))
        c.append(beside);
    return c;
}

DeploymentSettings DeploymentSettings::load(const QStringList &candidates)
{
    DeploymentSettings s;
    // The list actually used is kept so that serverSettingsProblem can name every place it looked.
    s.m_searched = candidates.isEmpty() ? defaultCandidates() : candidates;
    for (const QString &path : s.m_searched) {
        // Only regular files count, so a directory that happens to carry the file name is skipped.
        if (!QFileInfo(path).isFile())
            continue;
        // The path is set before any key is read, so even an empty file counts as found, and its
        // keys are then reported as missing.
        s.m_path = path;
        QSettings ini(path, QSettings::IniFormat);
        auto read = [&](const char *key, QString &into) {
            const QString k = QString::fromLatin1(key);
            // A key written with an empty value still counts as present. That is why ConfigHost
            // gets a separate emptiness check later.
            if (ini.contains(k)) {
                into = ini.value(k).toString().trimmed();
                s.m_present.append(k);
            }
        };
        read("Server/ConfigHost", s.m_configHost);
        read("Server/AuthUser", s.m_authUser);
        read("Server/AuthPassPhrase", s.m_authPassPhrase);
        read("Server/ExtraCaFile", s.m_extraCaFile);
        read("Server/WebAccessHost", s.m_webAccessHost);
        QString fallback;
        read("Server/PlainHttpFallback", fallback);
        // Matching ignores case, so "Off" gives false. An empty or missing value, or one of
        // 1/true/yes/on, keeps the default of true. Any other value, for example "maybe", also
        // keeps true but is stored for the error message.
        const QString f = fallback.toLower();
        if (f == QLatin1String("0") || f == QLatin1String("false") || f == QLatin1String("no") || f == QLatin1String("off"))
            s.m_plainHttpFallback = false;
        else if (!f.isEmpty() && f != QLatin1String("1") && f != QLatin1String("true") && f != QLatin1String("yes")
                 && f != QLatin1String("on"))
            s.m_badFallbackValue = fallback;
        read("Developer/MarkerFile", s.m_markerFile);
        read("Developer/TestUser", s.m_testUser);
        read("Developer/TestPassword", s.m_testPassword);
        // Only the first file found is read; later candidates are never merged in.
        break;
    }
    return s;
}

QString DeploymentSettings::missingKeys(const QStringList &keys) const
{
    QStringList missing;
    for (const QString &k : keys)
        if (!m_present.contains(k))
            missing.append(QStringLiteral("[") + k.section(QLatin1Char('/'), 0, 0) + QStringLiteral("] ")
                           + k.section(QLatin1Char('/'), 1));
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Einstellung fehlt in %1: %2").arg(QDir::toNativeSeparators(m_path), missing.join(QStringLiteral(", ")));
}

QString DeploymentSettings::serverSettingsProblem() const
{
    // Without a file, values may still have come from the setters. Host, user and passphrase are
    // then enough.
    if (m_path.isEmpty()) {
        if (!m_configHost.isEmpty() && !m_authUser.isEmpty() && !m_authPassPhrase.isEmpty())
            return {};
        QStringList places;
        for (const QString &p : m_searched)
            places.append(QDir::toNativeSeparators(p));
        return QStringLiteral("Einstellungsdatei %1 nicht gefunden (gesucht: %2).")
            .arg(QString::fromLatin1(FileName), places.join(QStringLiteral(", ")));
    }
    const QString missing = missingKeys({QStringLiteral("Server/ConfigHost"), QStringLiteral("Server/AuthUser"),
                                         QStringLiteral("Server/AuthPassPhrase"), QStringLiteral("Server/WebAccessHost")});
    if (!missing.isEmpty())
        return missing;
    // Of the required keys, only ConfigHost must also be non-empty.
    if (m_configHost.isEmpty())
        return QStringLiteral("Einstellung [Server] ConfigHost ist leer in %1").arg(QDir::toNativeSeparators(m_path));
    if (!m_badFallbackValue.isEmpty())
        return QStringLiteral("Einstellung [Server] PlainHttpFallback in %1 muss 1 (erlaubt) oder 0 (nicht erlaubt) "
                              "sein, nicht «%2».")
            .arg(QDir::toNativeSeparators(m_path), m_badFallbackValue);
    return {};
}

QString DeploymentSettings::developerSettingsProblem() const
{
    // Without a file there is nothing to report for the developer account.
    if (m_path.isEmpty())
        return {};
    return missingKeys({QStringLiteral("Developer/TestUser"), QStringLiteral("Developer/TestPassword")});
}
