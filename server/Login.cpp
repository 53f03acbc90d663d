/*
 * Drives the first half of the online login and writes its progress to the status memo.
 * OnlineLogin locks the login panel, computes the credential digest, sets LoginStepOk and then
 * runs each step only while that flag stays true; a failing step clears it and shows its own
 * message. StatusLine and StatusAppend process pending non-input events so that progress is
 * painted between the blocking requests. CheckConnection may switch UrlScheme to plain http for
 * the rest of the run, and LoadMasterData counts failed logins in the login button's tag.
 */
#include "app/TForm_Main.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
#include "server/rules/LoginAnswers.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QTextCursor>

#include <climits>

namespace {

// Lets the windows repaint between the steps; user input waits until the
// login is over.
void repaintPending()
{
    // Clicks and key presses stay queued, so the user cannot start a second login or edit the
    // fields while a step runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void ServerSession::StatusLine(const QString &line)
{
    m.Memo_Status->appendPlainText(line);
    repaintPending();
}

void ServerSession::StatusAppend(const QString &text)
{
    QTextCursor cursor(m.Memo_Status->document());
    // Inserting at the end of the document adds no new paragraph, so a mark such as "✔" ends the
    // current status line.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    repaintPending();
}

void ServerSession::StatusNote(const QString &builtInMessage)
{
    // Example: "A||B" becomes two status lines, one per language, each passed through
    // BuiltInForDisplay.
    for (const QString &line : builtInMessage.split(QStringLiteral("||")))
        StatusLine(BuiltInForDisplay(line));
}

std::optional<QString> ServerSession::LoginAddress(const QString &key)
{
    std::optional<QString> address = ConfiguredAddress(key);
    if (!address) {
        // Clearing the flag here lets every caller simply return when no address is found.
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::AddressMissing(key));
    }
    return address;
}

void ServerSession::ShowBuiltIn(const QString &message)
{
    m.platform().showMessage(&m, BuiltInForDisplay(message));
}

void ServerSession::ShowText(int id)
{
    m.platform().showMessage(&m, m.T(id));
}

void ServerSession::OnlineLogin()
{
    const QString problem = m.settings().serverSettingsProblem();
    // A settings problem is shown and the login ends before the panel is locked or any request is
    // sent.
    if (!problem.isEmpty()) {
        m.platform().showMessage(&m, problem);
        m.LoginCommonEnd();
        return;
    }

    // 1. Lock the login panel.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m.Memo_Status->show();
    m.Edit_LoginBenutzername->setEnabled(false);
    m.GroupBox_Proxy->setEnabled(false);
    m.Edit_LoginPasswort->setEnabled(false);
    m.Panel_Proxy->setEnabled(false);
    m.BitBtn_Login->setEnabled(false);
    m.Memo_Status->clear();
    repaintPending();

    // 2. The credential digest of this login.
    m.CredentialHash = Md5Hex(TrimBlanksAndControls(m.Edit_LoginBenutzername->text()) + TrimBlanksAndControls(m.Edit_LoginPasswort->text()));
    // 3.
    LoginStepOk = true;

    // The first failing step makes every following check false, yet LoginCommonEnd below still
    // runs.
    CheckConnection();
    if (LoginStepOk)
        LoadConfiguration();
    if (LoginStepOk)
        CheckVersion();
    if (LoginStepOk)
        LoadMasterData();
    repaintPending();

    if (LoginStepOk)
        LoadTexts();
    if (LoginStepOk)
        LoadPreviousYearValues();
    if (LoginStepOk)
        LoadSavedValues();
    if (LoginStepOk) {
        // These three have no failure path of their own, so they run together once every loading
        // step has succeeded.
        PrepareTables();
        FillForms();
        SwitchToPages();
    }

    m.LoginCommonEnd();
}

void ServerSession::CheckConnection()
{
    StatusLine(QStringLiteral("Verbindung wird geprüft..."));
    const bool plainAllowed = m.settings().plainHttpFallback();
    const bool tls = m.UrlScheme == QLatin1String("https://");
    // A plain-http scheme with no fallback allowed ends the login without sending anything.
    if (!tls && !plainAllowed) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::EncryptedConnectionFailed(TlsOutcome::Unavailable));
        return;
    }
    const HttpResult first = Request(RequestKind::ConnectionCheck, m.UrlScheme + ConfigUrl());
    if (first.ok) {
        StatusAppend(QStringLiteral("✔"));
        if (!tls)
            StatusNote(BuiltInMessage::UnencryptedConnection(TlsOutcome::Unavailable));
        return;
    }
    // Why the encrypted attempt failed: a certificate that is not trusted is
    // never accepted, and the user is told when the login goes on without it.
    const TlsOutcome why = !tls                                  ? TlsOutcome::Unavailable
                           : first.untrustedCertificate.isEmpty() ? TlsOutcome::NoTlsAnswer
                                                                  : TlsOutcome::Untrusted;
    if (!plainAllowed) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::EncryptedConnectionFailed(why));
        return;
    }
    // One more try without TLS; the scheme stays plain for the rest of the run.
    m.UrlScheme = QStringLiteral("http://");
    StatusAppend(QStringLiteral("."));
    if (Request(RequestKind::ConnectionCheck, m.UrlScheme + ConfigUrl()).ok) {
        StatusAppend(QStringLiteral("✔"));
        StatusNote(BuiltInMessage::UnencryptedConnection(why));
        return;
    }
    LoginStepOk = false;
    // Both attempts failed, so the user gets the connection message naming the web access host.
    ShowBuiltIn(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
}

void ServerSession::LoadConfiguration()
{
    StatusLine(QStringLiteral("Konfiguration wird geladen..."));
    const HttpResult r = Request(RequestKind::Download, m.UrlScheme + ConfigUrl());
    if (!r.ok) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
        return;
    }
    // The configuration table is replaced as a whole by the parsed answer.
    m.tables().konfiguration().replaceAll(KeyedRowsFromAnswer(r.text(), 2));
    StatusAppend(QStringLiteral("✔"));
}

void ServerSession::CheckVersion()
{
    const SurveyTables &t = m.tables();
    const int min = ParseInteger(t.GetConfigValue(QStringLiteral("VersionMin")), 0);
    // Example: with ProgramVersion 5, a VersionMin of 6 ends the login, while a VersionAktuell of
    // 6 only shows a notice and the login goes on.
    if (min > TForm_Main::ProgramVersion) {
        ShowBuiltIn(BuiltInMessage::VersionUnsupported);
        LoginStepOk = false;
        return;
    }
    const int current = ParseInteger(t.GetConfigValue(QStringLiteral("VersionAktuell")), 0);
    if (current > TForm_Main::ProgramVersion)
        ShowBuiltIn(BuiltInMessage::NewVersionAvailable);
}

void ServerSession::LoadMasterData()
{
    StatusLine(QStringLiteral("Stammdaten werden geladen..."));
    SurveyTables &t = m.tables();
    // A configuration without the address is no failed login: nothing was
    // asked, nothing is counted.
    const std::optional<QString> address = LoginAddress(QStringLiteral("UrlStammdaten"));
    if (!address)
        return;
    const HttpResult r = Request(RequestKind::Download, m.UrlScheme + *address + m.CredentialHash);
    const QString text = r.ok ? r.text() : QString();
    // A transport failure and a rejection text from the server are both treated as a failed login.
    if (!r.ok || IsLoginRejection(text)) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::LoginFailed);
        // The failure count lives in the login button's tag and is not reset here; from the fifth
        // failure on, the too-many-failures message follows the login-failed one.
        const int failures = tagOf(m.BitBtn_Login) + 1;
        setTag(m.BitBtn_Login, failures);
        if (failures >= 5)
            ShowBuiltIn(BuiltInMessage::TooManyFailures);
        return;
    }
    // The table holds this user's master data only: values of an earlier
    // attempt (another user) must not be uploaded under this one.
    KeyedTable &u = t.unummern();
    // Column 1 of every U-number row from row 1 on is emptied before the new values are written.
    for (int r = 1; r < u.rowCount(); ++r)
        u.setCell(1, r, QString());
    for (const auto &[key, value] : MasterDataValues(text))
        t.SetUValue(key, value);
    StatusAppend(QStringLiteral("✔"));
    // The access-year check runs only from here, after the master data it reads has been loaded.
    CheckAccessYears();
}

void ServerSession::CheckAccessYears()
{
    const SurveyTables &t = m.tables();
    const int year = ParseInteger(m.SelectedSurveyYear(), 0);
    if (!AccessRefused(t.GetUValue(QStringLiteral("U01260000")), t.GetUValue(QStringLiteral("U01300000")), year))
        return;
    // Admin mode passes even when access is refused.
    if (m.AdminMode)
        return;
    LoginStepOk = false;
    ShowBuiltIn(BuiltInMessage::AccessDisabled);
}
