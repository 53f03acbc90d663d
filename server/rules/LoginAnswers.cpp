/*
 * Builds the bilingual messages the program shows before any texts are loaded, and reads the
 * semicolon-separated answers of the login requests into rows, value pairs and yes-or-no
 * decisions. The messages keep single and double "|" as line markers until BuiltInForDisplay turns
 * them into line breaks. The parsers share SplitLines and SplitDelimited, so they cut lines and
 * fields alike.
 */
#include "server/rules/LoginAnswers.h"

#include "tables/Delimited.h"
#include "tables/NumberRules.h"

#include <climits>

namespace BuiltInMessage {

QString ConnectionFailed(const QString &webAccessHost)
{
    // The single "|" after each title and the "||" between the languages become one and two CR LF
    // pairs in BuiltInForDisplay. That gives a line break under each title and a blank line
    // between the German and the French part. The host appears once in each language.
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

namespace {

// The reason as a German and a French sentence.
QPair<QString, QString> tlsReason(TlsOutcome why)
{
    // Unavailable leaves the switch and takes the return after it, which also answers any value
    // not listed.
    switch (why) {
    case TlsOutcome::Untrusted:
        return {QStringLiteral("Das Zertifikat des Servers ist nicht vertrauenswürdig."),
                QStringLiteral("Le certificat du serveur n’est pas reconnu comme fiable.")};
    case TlsOutcome::NoTlsAnswer:
        return {QStringLiteral("Der Server hat verschlüsselt (https) nicht geantwortet."),
                QStringLiteral("Le serveur n’a pas répondu en mode chiffré (https).")};
    case TlsOutcome::Unavailable:
        break;
    }
    return {QStringLiteral("Auf diesem Computer ist keine Verschlüsselung (TLS) verfügbar."),
            QStringLiteral("Aucun chiffrement (TLS) n’est disponible sur cet ordinateur.")};
}

} // namespace

QString UnencryptedConnection(TlsOutcome why)
{
    // Short: one line each in the status memo.
    switch (why) {
    case TlsOutcome::Untrusted:
        return QStringLiteral("Achtung, unverschlüsselt (http): Zertifikat des Servers nicht vertrauenswürdig."
                              "||Attention, non chiffré (http) : certificat du serveur non reconnu.");
    case TlsOutcome::NoTlsAnswer:
        return QStringLiteral("Achtung, unverschlüsselt (http): Der Server antwortet nicht über https."
                              "||Attention, non chiffré (http) : le serveur ne répond pas en https.");
    case TlsOutcome::Unavailable:
        break;
    }
    return QStringLiteral("Achtung, unverschlüsselt (http): Kein TLS auf diesem Computer verfügbar."
                          "||Attention, non chiffré (http) : TLS indisponible sur cet ordinateur.");
}

QString EncryptedConnectionFailed(TlsOutcome why)
{
    // Splices the German reason into the German sentence and the French reason into the French
    // one, so "||" still separates two whole languages.
    const auto [de, fr] = tlsReason(why);
    return QStringLiteral("Keine verschlüsselte Verbindung zum Server möglich. ") + de
           + QStringLiteral(" Unverschlüsselte Verbindungen sind in den Einstellungen (ovidor.ini) ausgeschaltet."
                            "||Connexion chiffrée au serveur impossible. ")
           + fr + QStringLiteral(" Les connexions non chiffrées sont désactivées dans les paramètres (ovidor.ini).");
}

QString AddressMissing(const QString &key)
{
    // Both %1 markers are filled with the same key by the single arg call.
    return QStringLiteral("Die Konfiguration des Servers enthält keine Adresse «%1». Bitte wenden Sie sich an den "
                          "ZELVO.||La configuration du serveur ne contient pas d’adresse «%1». Veuillez contacter la "
                          "ZELVO.")
        .arg(key);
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
    // Example: "A|B||C" becomes "A", CR LF, "B", CR LF, CR LF, "C".
    text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    return text;
}

QVector<QStringList> KeyedRowsFromAnswer(const QString &text, int minFields)
{
    QVector<QStringList> rows;
    for (const QString &line : SplitLines(text)) {
        const QStringList fields = SplitDelimited(line, QLatin1Char(';'));
        // Every line yields a row, even a short one, so row k stays line k. Example with minFields
        // 2: "a;b;c" gives [a, b], and "a" gives an empty row.
        rows.append(fields.size() >= minFields ? fields.mid(0, minFields) : QStringList());
    }
    return rows;
}

bool IsLoginRejection(const QString &answer)
{
    // Only the start of the answer is checked, so "wrong" followed by anything counts as a
    // rejection.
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
    // Pairs run only to the shorter of the two lines. Example: keys "U1;U2;U3" and values "x;;z"
    // give (U1, x) and (U3, z).
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i)
        if (!values.at(i).isEmpty())
            pairs.append({keys.at(i), values.at(i)});
    return pairs;
}

bool AccessRefused(const QString &firstYear, const QString &lastYear, int year)
{
    const auto unset = [](const QString &v) { return v.isEmpty() || v == QLatin1String("0"); };
    // An unreadable first year falls back to INT_MAX, which lies after every year, so it refuses.
    if (unset(firstYear) || ParseInteger(firstYear, INT_MAX) > year)
        return true;
    // INT_MIN likewise puts an unreadable last year before every year. Example: first "2019", last
    // "0" and year 2024 is allowed; last "2022" refuses.
    return !unset(lastYear) && ParseInteger(lastYear, INT_MIN) < year;
}

