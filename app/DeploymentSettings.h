#pragma once

#include <QString>
#include <QStringList>

// The operator's deployment settings from "ovidor.ini", looked up in the
// working directory first and then beside the executable.
//
//   [Server]    ConfigHost, AuthUser, AuthPassPhrase, ExtraCaFile, WebAccessHost,
//               PlainHttpFallback
//   [Developer] MarkerFile, TestUser, TestPassword
class DeploymentSettings
{
public:
    static constexpr const char *FileName = "ovidor.ini";

    // Reads the first settings file found; `candidates` overrides the
    // default search places (for tests).
    static DeploymentSettings load(const QStringList &candidates = {});
    static QStringList defaultCandidates();

    bool fileFound() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QStringList searched() const { return m_searched; }

    QString configHost() const { return m_configHost; }
    QString authUser() const { return m_authUser; }
    QString authPassPhrase() const { return m_authPassPhrase; }
    QString extraCaFile() const { return m_extraCaFile; }
    QString webAccessHost() const { return m_webAccessHost; }
    // Whether the login may go on over plain HTTP when TLS fails or is not
    // available (default yes); a deployment that allows only encrypted
    // connections sets PlainHttpFallback=0.
    bool plainHttpFallback() const { return m_plainHttpFallback; }
    QString markerFile() const { return m_markerFile; }
    QString testUser() const { return m_testUser; }
    QString testPassword() const { return m_testPassword; }

    // The error to report before the server is contacted: which file is
    // missing or which key of it; empty when everything needed is there.
    QString serverSettingsProblem() const;
    // The same for the developer test account (needed once the marker file
    // exists).
    QString developerSettingsProblem() const;

    // For tests and tools that point the client somewhere without a file.
    void setConfigHost(const QString &v) { m_configHost = v; }
    void setAuth(const QString &user, const QString &passPhrase)
    {
        m_authUser = user;
        m_authPassPhrase = passPhrase;
    }
    void setExtraCaFile(const QString &v) { m_extraCaFile = v; }
    void setWebAccessHost(const QString &v) { m_webAccessHost = v; }
    void setPlainHttpFallback(bool v) { m_plainHttpFallback = v; }
    void setDeveloper(const QString &marker, const QString &user, const QString &password)
    {
        m_markerFile = marker;
        m_testUser = user;
        m_testPassword = password;
    }
    void setPath(const QString &path) { m_path = path; }

private:
    QString missingKeys(const QStringList &keys) const;

    QString m_path;
    QStringList m_searched;
    QStringList m_present;
    QString m_configHost, m_authUser, m_authPassPhrase, m_extraCaFile, m_webAccessHost;
    QString m_markerFile, m_testUser, m_testPassword;
    bool m_plainHttpFallback = true;
    QString m_badFallbackValue; // the value when it was neither yes nor no
};
