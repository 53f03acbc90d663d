/*
 * Sends the master data and the answers of one F-number prefix to the server while a Sending guard
 * keeps the wait cursor and the sending panel up. Each upload builds its form body, looks up a
 * configured address and posts the body there. An upload counts as accepted only when the request
 * succeeded and the reply begins with "ok". After an accepted answer upload, the Server column is
 * brought in line with what was sent.
 */
#include "app/TForm_Main.h"
#include "server/HttpSession.h"
#include "server/ServerSession.h"
#include "server/rules/SurveyDataAnswers.h"
#include "server/rules/UploadBodies.h"
#include "tables/SurveyTables.h"

#include <QApplication>

ServerSession::Sending::Sending(ServerSession &server) : m_server(server)
{
    // Only the outermost guard shows the panel and cursor, and only the last one to end hides
    // them, so nested uploads in a chain keep one panel up throughout.
    if (m_server.m_sendingDepth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_server.m.Panel_senden->show();
        m_server.m.Panel_senden->raise();
    }
    // Lets the panel paint before the blocking request; user input stays queued meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ServerSession::Sending::~Sending()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (--m_server.m_sendingDepth == 0) {
        QApplication::restoreOverrideCursor();
        m_server.m.Panel_senden->hide();
    }
}

namespace {

bool accepted(const HttpResult &r)
{
    return r.ok && r.body.startsWith("ok");
}

} // namespace

bool ServerSession::UploadMasterData()
{
    Sending sending(*this);
    const QByteArray body = FormBody(QStringLiteral("stammdaten"), MasterDataCsv(m.tables().unummern()));
    const std::optional<QString> address = ConfiguredAddress(QStringLiteral("UrlUploadStammdaten"));
    if (!address)
        return false; // nowhere to send it: refused without a request
    return accepted(Request(RequestKind::Upload, m.UrlScheme + *address + m.CredentialHash, body));
}

bool ServerSession::UploadAnswers(const QString &prefix)
{
    Sending sending(*this);
    SurveyTables &t = m.tables();
    const QString year = m.SelectedSurveyYear();
    const bool onlyChanged = t.GetConfigValue(QStringLiteral("NurAenderungenSpeichern")) == QLatin1String("1");
    const AnswerUpload upload = SelectAnswers(t.fnummern(), prefix, year, t.unummern().cell(1, 1), onlyChanged);
    // An empty selection counts as accepted without needing a configured address.
    if (upload.sent.isEmpty())
        return true;

    const std::optional<QString> address = ConfiguredAddress(QStringLiteral("UrlUploadWerte"));
    if (!address)
        return false; // nowhere to send them: refused without a request
    QString target = *address;
    if (HistoricalMode())
        target = ReplaceUrlPlaceholder(target, QStringLiteral("config_aktuell"), year);
    const QString url = m.UrlScheme + target + m.CredentialHash;
    // On refusal the Server column stays as it was, so onlyChanged selects the same rows again. On
    // acceptance the wire form is stored, such as "a b" for "a;b", so the next WireAnswer
    // comparison matches.
    if (!accepted(Request(RequestKind::Upload, url, FormBody(QStringLiteral("f-nummern"), upload.csv))))
        return false;

    // The server holds exactly what was sent, and only those rows.
    for (const AnswerUpload::Sent &s : upload.sent)
        t.fnummern().setCell(ColServer, s.row, s.value);
    return true;
}
