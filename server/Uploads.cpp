#include "server/Uploads.h"

#include "app/TForm_Main.h"
#include "server/DataLoading.h"
#include "server/HttpSession.h"
#include "server/ServerSession.h"
#include "server/UrlEncode.h"
#include "tables/Delimited.h"
#include "tables/KeyedTable.h"
#include "tables/SurveyTables.h"

#include <QApplication>

namespace {

QString withoutLineBreaks(const QString &value)
{
    return ReplaceLineBreaks(value, QStringLiteral(" "));
}

const QLatin1String CrLf("\r\n");

} // namespace

QString WireAnswer(const QString &value)
{
    QString v = withoutLineBreaks(value);
    v.replace(QLatin1Char(';'), QLatin1Char(' '));
    v.remove(QLatin1Char('"'));
    return v;
}

QString MasterDataCsv(const KeyedTable &unummern)
{
    QStringList keys{QStringLiteral("U-Nummer")};
    QStringList values{QStringLiteral("Wert")};
    for (int r = qMax(1, unummern.fixedRows()); r < unummern.rowCount(); ++r) {
        keys.append(withoutLineBreaks(unummern.cell(0, r)));
        values.append(withoutLineBreaks(unummern.cell(1, r)));
    }
    const QChar sep = QLatin1Char(';');
    return JoinDelimited(keys, sep, QuoteRule::SeparatorOrQuote) + CrLf
           + JoinDelimited(values, sep, QuoteRule::SeparatorOrQuote);
}

AnswerUpload SelectAnswers(const KeyedTable &fnummern, const QString &prefix, const QString &year,
                           const QString &userNumber, bool onlyChanged)
{
    AnswerUpload upload;
    upload.csv = QStringLiteral("jahr;benutzernummer;fnummer;antwort") + CrLf;
    const QString lead = WireAnswer(year) + QLatin1Char(';') + WireAnswer(userNumber) + QLatin1Char(';');
    for (int r = 1; r < fnummern.rowCount(); ++r) {
        const QString key = fnummern.cell(0, r);
        if (!key.startsWith(prefix))
            continue;
        const QString value = WireAnswer(fnummern.cell(ColAktuell, r));
        if (onlyChanged && value == fnummern.cell(ColServer, r))
            continue;
        upload.csv += lead + WireAnswer(key) + QLatin1Char(';') + value + CrLf;
        upload.sent.append({r, value});
    }
    return upload;
}

QByteArray FormBody(const QString &field, const QString &text)
{
    return (field + QLatin1Char('=') + UrlEncode(text)).toLatin1();
}

namespace {

// The hourglass and the sending panel for the time of one upload.
class SendingIndicator
{
public:
    explicit SendingIndicator(TForm_Main &main) : m(main)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m.Panel_senden->show();
        m.Panel_senden->raise();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~SendingIndicator()
    {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
        m.Panel_senden->hide();
    }
    SendingIndicator(const SendingIndicator &) = delete;
    SendingIndicator &operator=(const SendingIndicator &) = delete;

private:
    TForm_Main &m;
};

bool accepted(const HttpResult &r)
{
    return r.ok && r.body.startsWith("ok");
}

} // namespace

bool ServerSession::UploadMasterData()
{
    SendingIndicator sending(m);
    const QByteArray body = FormBody(QStringLiteral("stammdaten"), MasterDataCsv(m.tables().unummern()));
    const QString url = m.UrlScheme + m.tables().GetConfigValue(QStringLiteral("UrlUploadStammdaten")) + m.CredentialHash;
    return accepted(Request(RequestKind::Upload, url, body));
}

bool ServerSession::UploadAnswers(const QString &prefix)
{
    SendingIndicator sending(m);
    SurveyTables &t = m.tables();
    const QString year = m.SelectedSurveyYear();
    const bool onlyChanged = t.GetConfigValue(QStringLiteral("NurAenderungenSpeichern")) == QLatin1String("1");
    const AnswerUpload upload = SelectAnswers(t.fnummern(), prefix, year, t.unummern().cell(1, 1), onlyChanged);
    if (upload.sent.isEmpty())
        return true;

    QString target = t.GetConfigValue(QStringLiteral("UrlUploadWerte"));
    if (HistoricalMode())
        target = ReplaceUrlPlaceholder(target, QStringLiteral("config_aktuell"), year);
    const QString url = m.UrlScheme + target + m.CredentialHash;
    if (!accepted(Request(RequestKind::Upload, url, FormBody(QStringLiteral("f-nummern"), upload.csv))))
        return false;

    // The server holds exactly what was sent, and only those rows.
    for (const AnswerUpload::Sent &s : upload.sent)
        t.fnummern().setCell(ColServer, s.row, s.value);
    return true;
}
