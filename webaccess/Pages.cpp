/*
 * Builds the fixed notice pages the gateway shows when it is full, when a session has ended and
 * when the application failed to start. Each is one HTML page in German, French and Italian,
 * styled by the shared session stylesheet.
 */
#include "Pages.h"

namespace webaccess {

namespace {

// The arguments are inserted as they are, without escaping, so the texts carry their own HTML
// entities. Each language gets its own paragraph with a matching lang attribute, and offerNew adds
// a link back to "/" to start a new session.
std::string Page(const char *title, const char *de, const char *fr, const char *it, bool offerNew)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\">"
                       "<link rel=\"stylesheet\" href=\"/web/session.css\"><title>";
    html += title;
    html += "</title></head><body class=\"notice\"><main>";
    html += std::string("<p lang=\"de\">") + de + "</p>";
    html += std::string("<p lang=\"fr\">") + fr + "</p>";
    html += std::string("<p lang=\"it\">") + it + "</p>";
    if (offerNew)
        html += "<p><a href=\"/\">Neue Sitzung &middot; Nouvelle session &middot; Nuova sessione</a></p>";
    html += "</main></body></html>\n";
    return html;
}

} // namespace

std::string BusyPage()
{
    return Page("Ovidor",
                "Der Webzugang ist im Moment voll ausgelastet. Bitte versuchen Sie es in einigen Minuten wieder.",
                "L&rsquo;acc&egrave;s web est momentan&eacute;ment satur&eacute;. Veuillez r&eacute;essayer dans quelques minutes.",
                "L&rsquo;accesso web &egrave; momentaneamente al completo. Si prega di riprovare tra qualche minuto.",
                true);
}

std::string EndedPage()
{
    return Page("Ovidor",
                "Diese Sitzung ist beendet.",
                "Cette session est termin&eacute;e.",
                "Questa sessione &egrave; terminata.",
                true);
}

std::string FailedPage()
{
    return Page("Ovidor",
                "Ovidor konnte nicht gestartet werden. Bitte versuchen Sie es sp&auml;ter wieder.",
                "Ovidor n&rsquo;a pas pu &ecirc;tre d&eacute;marr&eacute;. Veuillez r&eacute;essayer plus tard.",
                "Non &egrave; stato possibile avviare Ovidor. Si prega di riprovare pi&ugrave; tardi.",
                true);
}

} // namespace webaccess
