/*
 * Builds the text bodies of the uploads: the two-line master-data CSV and the answer CSV together
 * with the rows it carries. FormBody wraps either of them before it is posted.
 */
#include "server/rules/UploadBodies.h"

#include "server/rules/UrlEncode.h"
#include "tables/Delimited.h"
#include "tables/KeyedTable.h"
#include "tables/SurveyTables.h"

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
    // Line breaks are replaced first, then ";" becomes a blank and quotes vanish. Example: a;"b"
    // becomes a b.
    v.replace(QLatin1Char(';'), QLatin1Char(' '));
    v.remove(QLatin1Char('"'));
    return v;
}

QString MasterDataCsv(const KeyedTable &unummern)
{
    QStringList keys{QStringLiteral("U-Nummer")};
    QStringList values{QStringLiteral("Wert")};
    // Starts at row 1 at least, so row 0 is never sent, even when the table has no fixed rows.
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
    // The year and user number are cleaned once and shared by every line.
    const QString lead = WireAnswer(year) + QLatin1Char(';') + WireAnswer(userNumber) + QLatin1Char(';');
    for (int r = 1; r < fnummern.rowCount(); ++r) {
        const QStringList &row = fnummern.row(r); // every row has all columns
        const QString &key = row.at(0);
        if (!key.startsWith(prefix))
            continue;
        const QString value = WireAnswer(row.at(ColAktuell));
        // The wire form is compared, matching what UploadAnswers stores in the Server cell after
        // an accepted upload.
        if (onlyChanged && value == row.at(ColServer))
            continue;
        upload.csv += lead + WireAnswer(key) + QLatin1Char(';') + value + CrLf;
        upload.sent.append({r, value});
    }
    return upload;
}

QByteArray FormBody(const QString &field, const QString &text)
{
    // UrlEncode yields only ASCII characters, so the Latin-1 conversion keeps every one of them.
    return (field + QLatin1Char('=') + UrlEncode(text)).toLatin1();
}

