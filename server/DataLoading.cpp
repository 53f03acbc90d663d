/*
 * Loads the second half of the login (texts, previous-year values and saved values) into the
 * survey tables, then prepares the tables and switches the main window from the login panel to the
 * pages. Each loader writes a status line, fetches through ServerSession::Request and, on failure,
 * clears LoginStepOk and shows a message, so that OnlineLogin skips every later step. The two
 * value downloads share DownloadValues, which puts the year into the address in historical mode
 * and appends the credential digest. Downloaded values replace whole columns of the F-number
 * table, which are cleared first.
 */
#include "app/TForm_Main.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
#include "server/rules/LoginAnswers.h"
#include "server/rules/SurveyDataAnswers.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"

#include <QPushButton>

namespace {

// Empties one column in every row from row 1 on; row 0 is never touched by the loop.
void clearColumn(KeyedTable &table, int col)
{
    for (int r = 1; r < table.rowCount(); ++r)
        table.setCell(col, r, QString());
}

} // namespace

bool ServerSession::HistoricalMode() const
{
    // Historical mode is simply any state in which the data-collection radio button is not
    // checked.
    return !m.RadioButton_Datenerhebung->isChecked();
}

void ServerSession::LoadTexts()
{
    StatusLine(QStringLiteral("Texte/Sprachen werden geladen..."));
    SurveyTables &t = m.tables();
    // A missing UrlTexte address has already cleared LoginStepOk and shown a message inside
    // LoginAddress, so a plain return is enough.
    const std::optional<QString> address = LoginAddress(QStringLiteral("UrlTexte"));
    if (!address)
        return;
    const HttpResult r = Request(RequestKind::Download, m.UrlScheme + *address);
    // An answer without a single text row is no text table: the texts shown
    // so far stay.
    QVector<QStringList> rows;
    // Rows are parsed only from a successful answer, so a failed request also leaves rows empty
    // and takes the failure branch below.
    if (r.ok)
        rows = KeyedRowsFromAnswer(r.text(), 4);
    if (rows.isEmpty()) {
        LoginStepOk = false;
        ShowBuiltIn(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
        return;
    }
    // The language is chosen only after the table is replaced, because ChooseLanguage reads cells
    // (1,2) and (1,3) of the new texts; each flag is true only when its cell is exactly "1".
    t.texte().replaceAll(rows);
    m.LanguageIndex = ChooseLanguage(t.GetUValue(QStringLiteral("U01250000")), t.GetText(1, 2) == QLatin1String("1"),
                                     t.GetText(1, 3) == QLatin1String("1"));
    // ApplyLanguage must follow the new LanguageIndex, otherwise the window keeps the texts of the
    // previous language.
    m.localisation().ApplyLanguage();
    StatusAppend(QStringLiteral("✔"));
}

namespace {

// Text 2040 of the text table; the built-in connection message when the
// table lacks it, so that the user never sees an empty box.
QString valuesFailedMessage(TForm_Main &m)
{
    const QString text = m.T(2040);
    if (!text.isEmpty())
        return text;
    return BuiltInForDisplay(BuiltInMessage::ConnectionFailed(m.settings().webAccessHost()));
}

} // namespace

std::optional<QString> ServerSession::DownloadValues(const QString &urlKey, const QString &placeholder,
                                                    const QString &year)
{
    const std::optional<QString> address = LoginAddress(urlKey);
    if (!address)
        return std::nullopt;
    QString target = *address;
    // In data-collection mode the configured address is used as it stands and `year` has no
    // effect.
    if (HistoricalMode())
        target = ReplaceUrlPlaceholder(target, placeholder, year);
    // The credential digest is appended directly to the address, with no separator.
    const HttpResult r = Request(RequestKind::Download, m.UrlScheme + target + m.CredentialHash);
    // Both a failed request and an answer that IsReadableValuesAnswer rejects end the login; the
    // message goes straight to the platform rather than through ShowBuiltIn.
    if (!r.ok || !IsReadableValuesAnswer(r.text())) {
        LoginStepOk = false;
        m.platform().showMessage(&m, valuesFailedMessage(m));
        return std::nullopt;
    }
    return r.text();
}

void ServerSession::LoadPreviousYearValues()
{
    StatusLine(QStringLiteral("Vorjahreswerte werden geladen..."));
    const std::optional<QString> text =
        DownloadValues(QStringLiteral("UrlWerteVorjahr"), QStringLiteral("config_vorjahr"),
                       PreviousYearText(m.ComboBox_HistorischeWerte->currentText()));
    if (!text)
        return;
    // Only this answer's values: nothing of an earlier attempt stays.
    SurveyTables &t = m.tables();
    // Cleared before writing, so a row the answer does not name ends up empty instead of keeping a
    // value from an earlier login.
    clearColumn(t.fnummern(), ColVorjahr);
    for (const auto &[fnumber, value] : AnswerValues(*text))
        t.SetFValue(fnumber, value, ColVorjahr);
    StatusAppend(QStringLiteral("✔"));
}

void ServerSession::LoadSavedValues()
{
    StatusLine(QStringLiteral("Bereits gespeicherte Werte werden geladen..."));
    const std::optional<QString> text = DownloadValues(QStringLiteral("UrlWerteAktuell"), QStringLiteral("config_aktuell"),
                                                       m.ComboBox_HistorischeWerte->currentText());
    if (!text)
        return;
    SurveyTables &t = m.tables();
    // Saved values go into both the current and the server column, so the two start equal; both
    // are cleared first for the same reason as above.
    clearColumn(t.fnummern(), ColAktuell);
    clearColumn(t.fnummern(), ColServer);
    for (const auto &[fnumber, value] : AnswerValues(*text)) {
        t.SetFValue(fnumber, value, ColAktuell);
        t.SetFValue(fnumber, value, ColServer);
    }
    StatusAppend(QStringLiteral("✔"));
}

void ServerSession::PrepareTables()
{
    StatusLine(QStringLiteral("Ovidor wird gestartet..."));
    SurveyTables &t = m.tables();
    KeyedTable &f = t.fnummern();
    // Row 0 is skipped, as in clearColumn.
    for (int r = 1; r < f.rowCount(); ++r) {
        // Tolerance keys become their values.
        const QString tol = f.cell(ColTol, r);
        // An empty tolerance cell stays empty; a cell holding "A" is replaced by the configuration
        // value of "Toleranz_A".
        if (!tol.isEmpty())
            f.setCell(ColTol, r, t.GetConfigValue(QStringLiteral("Toleranz_") + tol));
        // Canton permits: the reference figures of the configuration.
        const QString key = f.cell(0, r);
        // Keys shorter than nine characters are skipped. Example: "F8301ZH04" gives canton "ZH"
        // and item "04", so its previous-year cell becomes the configuration value of
        // "BauBewKanton" + "ZH"; this overwrites whatever LoadPreviousYearValues wrote there, and
        // items other than "04" and "09" keep theirs.
        if (key.startsWith(QLatin1String("F8301")) && key.size() >= 9) {
            const QString canton = key.mid(5, 2);
            const QString item = key.mid(7, 2);
            if (item == QLatin1String("04"))
                f.setCell(ColVorjahr, r, t.GetConfigValue(QStringLiteral("BauBewKanton") + canton));
            else if (item == QLatin1String("09"))
                f.setCell(ColVorjahr, r, t.GetConfigValue(QStringLiteral("BetrBewKanton") + canton));
        }
    }
    // A historical year after the current survey year is read-only.
    if (HistoricalMode()
        && ParseInteger(m.ComboBox_HistorischeWerte->currentText(), 9999)
               > ParseInteger(t.GetConfigValue(QStringLiteral("config_aktuell")), 0)) {
        // The seven save buttons and the submit button are looked up by object name; a name that
        // finds no widget is skipped.
        for (int n = 1; n <= 7; ++n)
            if (auto *b = m.findChild<QWidget *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(n)))
                b->setEnabled(false);
        if (auto *b = m.findChild<QWidget *>(QStringLiteral("BitBtn_Einreichen")))
            b->setEnabled(false);
    }
}

void ServerSession::FillForms()
{
    // When the main window has not wired the callback, the pages are switched without being
    // filled.
    if (onFillForms)
        onFillForms();
}

void ServerSession::SwitchToPages()
{
    m.Panel_Login->hide();
    m.Panel_Menu->show();
    m.PageControl1->show();
    // isVisibleTo asks whether the panel would be shown relative to the main window, so text 2045
    // appears when the completion panel is set visible even though the window was just rearranged.
    if (m.Panel_Abgeschlossen_Ovidor->isVisibleTo(&m))
        ShowText(2045);
}
