#include "server/Login.h"

#include "app/TForm_Main.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QTextCursor>

#include <climits>

namespace BuiltInMessage {

QString ConnectionFailed(const QString &webAccessHost)
{
    return QStringLiteral("Daten konnten nicht geladen werden!|Bitte überprüfen Sie die Internetverbindung und ggf. die "
                          "Einstellungen des Proxy-Servers und stellen Sie sicher, dass die Kommunikation nicht durch "
                          "einen Firewall blockiert wird. Falls das Problem weiterhin besteht, benutzen Sie bitte den "
                          "alternativen Zugang via Webbrowser unter ")
           + webAccessHost
           + QStringLiteral(".||Impossible de transmettre les données!|Vérifiez la connexion internet et la "
                            "configuration du serveur proxy. Vérifiez aussi que votre pare-feu ne bloque pas la "
                            "communication. Si le problème persiste, veuillez accéder la statistique via un navigateur "
                            "Web à l’adresse ")
           + webAccessHost + QStringLiteral(".");
}

const QString VersionUnsupported = QStringLiteral(
    "Diese Version von Ovidor wird nicht mehr unterstützt. Bitte laden Sie die neuste Version von der Webseite des "
    "ZELVO herunter.||Cette version n’est plus prise en charge. Téléchargez la dernière version de l’application "
    "Ovidor depuis le site ZELVO.");

const QString NewVersionAvailable = QStringLiteral(
    "Es ist eine neue Version von Ovidor verfügbar. Sie können die aktuelle Version weiterhin verwenden, wir empfehlen "
    "jedoch, die neuste Version von der Webseite des ZELVO herunterzuladen.||Une nouvelle version est disponible. "
    "Votre version est toujours utilisable, mais il est fortement recommandé de mettre à jour l’application Ovidor.");

const QString AccessDisabled = QStringLiteral(
    "Der Zugang für den eingegebene Benutzer ist im gewählten Bemessungsjahr deaktiviert.||L’accès de l’utilisateur "
    "annoncé est désactivé dans l’année de relevé.");

const QString LoginFailed = QStringLiteral(
    "Anmeldefehler, bitte überprüfen Sie Benutzername und Kennwort.||Saisie erronée, vérifiez le nom d’utilisateur "
    "et le mot de passe.");

const QString TooManyFailures = QStringLiteral(
    "Sie haben mehrmals ungültige Anmeldedaten eingegeben. Bitte starte Sie die Applikation neu und wenden Sie sich an "
    "den ZELVO, falls das Problem weiterhin besteht.||Vous avez saisi plusieurs fois des données de connexion non "
    "valides. Veuillez relancer l’application et contacter la ZELVO si le problème persiste.");

} // namespace BuiltInMessage

QString BuiltInForDisplay(const QString &message)
{
    QString text = message;
    text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    return text;
}

QVector<QStringList> KeyedRowsFromAnswer(const QString &text, int minFields)
{
    QVector<QStringList> rows;
    for (const QString &line : SplitLines(text)) {
        const QStringList fields = SplitDelimited(line, QLatin1Char(';'));
        rows.append(fields.size() >= minFields ? fields.mid(0, minFields) : QStringList());
    }
    return rows;
}

bool IsLoginRejection(const QString &answer)
{
    return answer.startsWith(QLatin1String("wrong"));
}

QVector<QPair<QString, QString>> MasterDataValues(const QString &answer)
{
    QVector<QPair<QString, QString>> pairs;
    const QStringList lines = SplitLines(answer);
    if (lines.size() < 2)
        return pairs;
    const QStringList keys = SplitDelimited(lines.at(0), QLatin1Char(';'));
    const QStringList values = SplitDelimited(lines.at(1), QLatin1Char(';'));
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i)
        if (!values.at(i).isEmpty())
            pairs.append({keys.at(i), values.at(i)});
    return pairs;
}

bool AccessRefused(const QString &firstYear, const QString &lastYear, int year)
{
    const auto unset = [](const QString &v) { return v.isEmpty() || v == QLatin1String("0"); };
    if (unset(firstYear) || ParseInteger(firstYear, INT_MAX) > year)
        return true;
    return !unset(lastYear) && ParseInteger(lastYear, INT_MIN) < year;
}

namespace {

// Lets the windows repaint between the steps; user input waits until the
// login is over.
void repaintPending()
{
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
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    repaintPending();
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
        PrepareTables();
        FillForms();
        SwitchToPages();
    }

    m.LoginCommonEnd();
}

void ServerSession::CheckConnection()
{
    StatusLine(QStringLiteral("Verbindung wird geprüft..."));
    if (Request(RequestKind::ConnectionCheck, m.UrlScheme + ConfigUrl()).ok) {
        StatusAppend(QStringLiteral("✔"));
        return;
    }
    // One more try without TLS; the scheme stays plain for the rest of the run.
    m.UrlScheme = QStringLiteral("http://");
    StatusAppend(QStringLiteral("."));
    if (Request(RequestKind::ConnectionCheck, m.UrlScheme + ConfigUrl()).ok) {
        StatusAppend(QStringLiteral("✔"));
        return;
    }
    LoginStepOk = false;
    ShowBuiltIn(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
}

void ServerSession::LoadConfiguration()
{
    StatusLine(QStringLiteral("Konfiguration wird geladen..."));
    const HttpResult r = Request(RequestKind::Download, m.UrlScheme + ConfigUrl());
    const std::optional<QString> text = r.ok ? r.text() : std::nullopt;
    if (!text) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
        return;
    }
    m.tables().konfiguration().replaceAll(KeyedRowsFromAnswer(*text, 2));
    StatusAppend(QStringLiteral("✔"));
}

void ServerSession::CheckVersion()
{
    const SurveyTables &t = m.tables();
    const int min = ParseInteger(t.GetConfigValue(QStringLiteral("VersionMin")), 0);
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
    const HttpResult r =
        Request(RequestKind::Download, m.UrlScheme + t.GetConfigValue(QStringLiteral("UrlStammdaten")) + m.CredentialHash);
    const std::optional<QString> text = r.ok ? r.text() : std::nullopt;
    if (!text || IsLoginRejection(*text)) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::LoginFailed);
        const int failures = tagOf(m.BitBtn_Login) + 1;
        setTag(m.BitBtn_Login, failures);
        if (failures >= 5)
            ShowBuiltIn(BuiltInMessage::TooManyFailures);
        return;
    }
    // The table holds this user's master data only: values of an earlier
    // attempt (another user) must not be uploaded under this one.
    KeyedTable &u = t.unummern();
    for (int r = 1; r < u.rowCount(); ++r)
        u.setCell(1, r, QString());
    for (const auto &[key, value] : MasterDataValues(*text))
        t.SetUValue(key, value);
    StatusAppend(QStringLiteral("✔"));
    CheckAccessYears();
}

void ServerSession::CheckAccessYears()
{
    const SurveyTables &t = m.tables();
    const int year = ParseInteger(m.SelectedSurveyYear(), 0);
    if (!AccessRefused(t.GetUValue(QStringLiteral("U01260000")), t.GetUValue(QStringLiteral("U01300000")), year))
        return;
    if (m.AdminMode)
        return;
    LoginStepOk = false;
    ShowBuiltIn(BuiltInMessage::AccessDisabled);
}
