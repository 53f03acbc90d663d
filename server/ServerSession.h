#pragma once

#include "server/HttpSession.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TForm_Main;

// Server communication of the main window: request settings and proxy
// modes, the online login with the loading of the survey data, and the
// uploads.
class ServerSession
{
public:
    // Connects the handlers of the three proxy radio buttons.
    explicit ServerSession(TForm_Main &main);

    // Fills the proxy host and port edits from the system's proxy setting.
    void DetectSystemProxy();
    void RadioButton_Proxy_automatischChange();
    void RadioButton_Proxy_manuellChange();
    void RadioButton_Proxy_ausChange();

    // The online branch of the login click: connection check, configuration,
    // version check, master data, access years, then the survey data, the
    // fill routines and the switch to the pages. Always ends with the common
    // end of the login click.
    void OnlineLogin();

    // The hourglass and the sending panel while the object lives; pending
    // events run when it begins and ends, so that the panel is painted before
    // a request blocks the window. Nested ones (the uploads of a chain inside
    // the chain's own) leave the panel up between the uploads instead of
    // hiding it and painting it again.
    class Sending
    {
    public:
        explicit Sending(ServerSession &server);
        ~Sending();
        Sending(const Sending &) = delete;
        Sending &operator=(const Sending &) = delete;

    private:
        ServerSession &m_server;
    };

    // True when the server accepted the master data.
    bool UploadMasterData();
    // True when the server accepted the answers under `prefix`, or when
    // there was nothing to send.
    bool UploadAnswers(const QString &prefix);

    // The request settings of this moment: deployment settings and the four
    // proxy edits as they stand.
    HttpConfig RequestConfig() const;
    // One request of the given kind (GET, or POST of a form body).
    HttpResult Request(RequestKind kind, const QString &url, const std::optional<QByteArray> &formBody = {});

    // The address of the configuration endpoint without scheme.
    QString ConfigUrl() const;
    // The host-and-path value of a configuration key, as configured;
    // nothing when the key is missing or blank (the scheme followed directly
    // by the credential digest would name the digest as host).
    std::optional<QString> ConfiguredAddress(const QString &key) const;

    // Fills every page from the tables and shows the completion marks; the
    // main window wires it (the forms and the navigation live above this
    // layer).
    std::function<void()> onFillForms;

    // True while every step of the current login has succeeded.
    bool LoginStepOk = false;

private:
    // Login, first half.
    void CheckConnection();
    void LoadConfiguration();
    void CheckVersion();
    void LoadMasterData();
    void CheckAccessYears();
    // Login, second half: the survey data.
    void LoadTexts();
    void LoadPreviousYearValues();
    void LoadSavedValues();
    // The answers behind a configured address ("UrlWerteVorjahr",
    // "UrlWerteAktuell"); in historical-values mode `placeholder` is replaced
    // by `year`. A failure ends the login with text 2040.
    std::optional<QString> DownloadValues(const QString &urlKey, const QString &placeholder, const QString &year);
    void PrepareTables();
    void FillForms();
    void SwitchToPages();

    // The survey year of this login and whether it is a historical one.
    bool HistoricalMode() const;

    // Status memo: a new line, and text appended to the last line.
    void StatusLine(const QString &line);
    void StatusAppend(const QString &text);
    // A built-in German||French note as one status line per language.
    void StatusNote(const QString &builtInMessage);
    // The address of a login step's request behind `key`; a missing one
    // ends the login with a message naming the key.
    std::optional<QString> LoginAddress(const QString &key);
    // A built-in German||French message ("|" becomes a line break).
    void ShowBuiltIn(const QString &message);
    // A message of the text table in the current language.
    void ShowText(int id);

    TForm_Main &m;
    int m_sendingDepth = 0;
};
