/*
 * Answers the HTTP requests of the statistics server from the data in `Store`. `handle` runs
 * `answer` and then passes the finished response to `SendBody`. `answer` logs the request for the
 * test controls, checks basic authentication (browser pages excepted), decodes the query and
 * checks that it is UTF-8, and then sends `/_test/` paths to `testControl`. Every other request
 * first meets any configured test faults and is then routed by path and method to a getter, an
 * upload or an HTML page. Uploads pass `uploadRequest`, then the access-year and submitted-survey
 * checks, and only then write to the store; `m_mutex` guards the log and fault tables that request
 * threads share.
 */
#include "Service.h"

#include "ResponseBody.h"
#include "Text.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>

namespace statserver {

namespace {

// `getAnswers` writes this as its first row and `uploadAnswers` requires it as the first line, so
// changing it changes both directions at once.
constexpr const char *AnswersHeader = "jahr;benutzernummer;fnummer;antwort";

// Every plain-text reply goes through here: UTF-8 text with the given status.
void Reply(httplib::Response &res, int status, const std::string &body)
{
    res.status = status;
    res.set_content(body, "text/plain; charset=utf-8");
}

// The title is escaped in both places, but `body` is inserted as given, so callers must escape any
// stored data they put into it, as `portalPage` does.
void ReplyHtml(httplib::Response &res, int status, const std::string &title, const std::string &body)
{
    res.status = status;
    res.set_content("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title)
                        + "</title></head>\n<body>\n<h1>" + HtmlEscape(title) + "</h1>\n" + body + "</body></html>\n",
                    "text/html; charset=utf-8");
}

// A refused upload: status 200 and a text that does not begin with "ok".
void Refuse(httplib::Response &res, const std::string &why)
{
    Reply(res, 200, "fehler: " + why);
}

// Accepts only a complete decimal number within [min, max]: "0012" gives 12, while "12x" stops at
// 'x' so that `ptr != end`, and " 5" or "+5" are rejected by from_chars. Out-of-range text sets
// `ec` and gives nothing.
std::optional<int> ParseInt(const std::string &text, int min, int max)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

// Null means the parameter is absent, which differs from a present but empty value; the pointer
// stays valid only while `params` lives.
const std::string *Param(const std::map<std::string, std::string> &params, const char *name)
{
    const auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}

// compare clamps the length to the text, so a text shorter than the prefix simply fails to match
// instead of throwing.
bool StartsWith(const std::string &text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// These paths skip basic authentication. "/web" must match exactly or be followed by '/', so
// "/website" still needs credentials.
bool IsBrowserPage(const std::string &path)
{
    return StartsWith(path, "/wegleitung/") || path == "/auswertung.php" || path == "/web" || StartsWith(path, "/web/");
}

// Only these two paths count down the upload-failure test fault.
bool IsUpload(const std::string &path)
{
    return path == "/upload_stammdaten.php" || path == "/upload_werte.php";
}

// The form fields of a POST body, or an error status with its reason.
std::optional<std::map<std::string, std::string>> FormBody(const httplib::Request &req, httplib::Response &res)
{
    // Only the prefix is checked, so a type with parameters such as a charset still passes.
    const std::string type = req.get_header_value("Content-Type");
    if (!StartsWith(type, "application/x-www-form-urlencoded")) {
        Reply(res, 415, "expected application/x-www-form-urlencoded");
        return std::nullopt;
    }
    auto form = DecodeForm(req.body);
    if (!form) {
        Reply(res, 400, "broken form body");
        return std::nullopt;
    }
    // The decoded names and values are checked, after `DecodeForm` has run on the raw body.
    for (const auto &[name, value] : *form) {
        if (!IsValidUtf8(name) || !IsValidUtf8(value)) {
            Reply(res, 400, "form body is not UTF-8");
            return std::nullopt;
        }
    }
    return form;
}

} // namespace

// The store is held by reference and must outlive the service.
Service::Service(Store &store, ServiceSettings settings) : m_store(store), m_settings(std::move(settings)) {}

// Substituted for {HOST} in the served configuration; the host part is always the loopback
// address, and only the port comes from the settings.
std::string Service::host() const
{
    return "127.0.0.1:" + std::to_string(m_settings.port);
}

// Set under the lock so that a request waiting in `applyTestFaults` sees the flag in its wait
// predicate and returns at once.
void Service::shutdown()
{
    std::lock_guard guard(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

// Expects "Basic " plus base64 of "user:password", split at the first colon: "user:pa:ss" gives
// the user "user" and the password "pa:ss", so a user name can never contain a colon.
bool Service::authorised(const httplib::Request &req) const
{
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view basic = "Basic ";
    if (!StartsWith(header, basic))
        return false;
    const auto decoded = Base64Decode(std::string_view(header).substr(basic.size()));
    if (!decoded)
        return false;
    const std::size_t colon = decoded->find(':');
    if (colon == std::string::npos)
        return false;
    // Both parts are compared in full, so the time taken tells nothing.
    const bool userOk = SameSecret(decoded->substr(0, colon), m_settings.authUser);
    const bool passwordOk = SameSecret(decoded->substr(colon + 1), m_settings.authPassword);
    return userOk && passwordOk;
}

// Only active with the test controls. CR and LF in the body are escaped so that each request stays
// a single line of the "/_test/log" output, which joins lines with "\n".
void Service::record(const httplib::Request &req)
{
    if (!m_settings.control)
        return;
    std::string line = req.method + " " + req.target;
    if (!req.body.empty()) {
        line += ' ';
        for (const char c : req.body) {
            if (c == '\r')
                line += "%0D";
            else if (c == '\n')
                line += "%0A";
            else
                line.push_back(c);
        }
    }
    std::lock_guard guard(m_mutex);
    m_logBytes += line.size();
    m_log.push_back(std::move(line));
    // Drops the oldest lines until both limits hold, but always keeps the newest line, even one
    // longer than MaxLogBytes on its own. `m_logBytes` counts line lengths without newlines.
    while (m_log.size() > MaxLogLines || (m_logBytes > MaxLogBytes && m_log.size() > 1)) {
        m_logBytes -= m_log.front().size();
        m_log.pop_front();
    }
}

// Returns true when the response has already been given. The order is fixed: the delay first, then
// a status override, then the upload failure.
bool Service::applyTestFaults(const std::string &path, httplib::Response &res)
{
    if (!m_settings.control)
        return false;
    std::unique_lock lock(m_mutex);
    // Gives the value of the entry for `key` and uses up one of its count, erasing the entry when
    // none is left; 0 when there is none. A count of 3 affects the next three requests to exactly
    // that path.
    auto take = [](std::map<std::string, Override> &overrides, const std::string &key) {
        const auto it = overrides.find(key);
        if (it == overrides.end())
            return 0;
        const int value = it->second.value;
        if (--it->second.count <= 0)
            overrides.erase(it);
        return value;
    };
    // wait_for releases the mutex while waiting, so other requests and control calls go on;
    // `shutdown` ends the wait early.
    if (const int ms = take(m_delays, path); ms > 0 && !m_stopping)
        m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
    // Replaces the whole answer with the status and an empty body; a delay for the same path has
    // already been served.
    if (const int status = take(m_statusOverrides, path); status > 0) {
        res.status = status;
        res.body.clear();
        return true;
    }
    // Passes run down before failures: with after=2 and count=1, two uploads go through normally,
    // the third gets "fehler" and later ones pass again.
    if (IsUpload(path) && m_failUploads > 0 && m_passUploadsBeforeFailing > 0) {
        --m_passUploadsBeforeFailing;
    } else if (IsUpload(path) && m_failUploads > 0) {
        --m_failUploads;
        // The reply only touches `res`, so the lock is released before building it.
        lock.unlock();
        Reply(res, 200, "fehler");
        return true;
    }
    return false;
}

void Service::handle(const httplib::Request &req, httplib::Response &res)
{
    answer(req, res);
    SendBody(req, res);
}

void Service::answer(const httplib::Request &req, httplib::Response &res)
{
    const std::string &path = req.path;
    // Control requests are never logged, so reading the log does not add to it. They still need
    // credentials, since they are not browser pages.
    const bool control = StartsWith(path, "/_test/");
    if (!control)
        record(req);

    const bool browserPage = IsBrowserPage(path);
    if (!browserPage && !authorised(req)) {
        res.set_header("WWW-Authenticate", "Basic realm=\"Ovidor\", charset=\"UTF-8\"");
        Reply(res, 401, "authentication required");
        return;
    }
    // The query is taken from the raw request target. Authentication comes first, so a broken
    // query from an unauthenticated client gets 401, not 400.
    const auto query = DecodeForm(QueryOf(req.target));
    if (!query) {
        Reply(res, 400, "broken query");
        return;
    }
    for (const auto &[name, value] : *query) {
        if (!IsValidUtf8(name) || !IsValidUtf8(value)) {
            Reply(res, 400, "query is not UTF-8");
            return;
        }
    }

    if (control) {
        // With the controls off, these paths look like any unknown path; only GET is served.
        if (!m_settings.control || req.method != "GET")
            Reply(res, 404, "not found");
        else
            testControl(path, *query, res);
        return;
    }
    // Faults are applied after authentication and query checks, so a rejected request never uses
    // up a fault count.
    if (applyTestFaults(path, res))
        return;

    static const std::set<std::string> getPaths = {"/auth_get_config.php", "/stammdaten.php", "/texte.php",
                                                   "/werte.php"};
    const bool isGet = req.method == "GET";
    const bool isPost = req.method == "POST";
    if (browserPage) {
        if (!isGet)
            Reply(res, 405, "method not allowed");
        else if (path == "/auswertung.php")
            portalPage(*query, res);
        else if (StartsWith(path, "/wegleitung/"))
            guidePage(path, res);
        else
            webAccessPage(res);
    } else if (getPaths.count(path)) {
        if (!isGet)
            Reply(res, 405, "method not allowed");
        else if (path == "/auth_get_config.php")
            getConfig(res);
        else if (path == "/stammdaten.php")
            getMasterData(*query, res);
        else if (path == "/texte.php")
            getTexts(res);
        else
            getAnswers(*query, res);
    } else if (IsUpload(path)) {
        if (!isPost)
            Reply(res, 405, "method not allowed");
        else if (path == "/upload_stammdaten.php")
            uploadMasterData(*query, req, res);
        else
            uploadAnswers(*query, req, res);
    } else {
        Reply(res, 404, "not found");
    }
}

// "config_aktuell" reads the configuration value of that name: with "2024" there, "config_vorjahr"
// gives 2023. Other text must pass `IsDigits(text, 4)` ("2023" gives 2023, "23" gives 0). A
// missing or malformed configuration value also gives 0, and "0000" gives 0, which callers reject
// just the same.
int Service::resolveYear(const std::string &text)
{
    if (text == "config_aktuell" || text == "config_vorjahr") {
        const auto current = m_store.configValue("config_aktuell");
        if (!current || !IsDigits(*current, 4))
            return 0;
        const int year = std::stoi(*current);
        return text == "config_aktuell" ? year : year - 1;
    }
    return IsDigits(text, 4) ? std::stoi(text) : 0;
}

// Rows are semicolon-separated with CRLF endings; {HOST} is replaced before {SCHEME} in every
// value.
void Service::getConfig(httplib::Response &res)
{
    std::string body = "id;Wert\r\n";
    const std::string scheme = m_settings.scheme;
    for (const auto &[key, value] : m_store.config()) {
        const std::string served = ReplaceAll(ReplaceAll(value, "{HOST}", host()), "{SCHEME}", scheme);
        body += JoinFields({key, OneLine(served)}) + "\r\n";
    }
    Reply(res, 200, body);
}

// An unknown key is answered with status 200 and "wrong", unlike the 403 of `getAnswers` and the
// uploads. The reply has two rows: the numbers of `MasterDataNumbers` and the user's values.
void Service::getMasterData(const std::map<std::string, std::string> &query, httplib::Response &res)
{
    const std::string *key = Param(query, "key");
    if (!key) {
        Reply(res, 400, "missing key");
        return;
    }
    const auto user = m_store.userByKey(*key);
    if (!user) {
        Reply(res, 200, "wrong");
        return;
    }
    std::vector<std::string> numbers(MasterDataNumbers.begin(), MasterDataNumbers.end());
    std::vector<std::string> values = m_store.masterData(*user);
    for (std::string &v : values)
        v = OneLine(v);
    Reply(res, 200, JoinFields(numbers) + "\r\n" + JoinFields(values) + "\r\n");
}

void Service::getTexts(httplib::Response &res)
{
    std::string body = "id;Text_DE;Text_FR;Text_IT\r\n";
    for (const TextRow &t : m_store.texts())
        body += JoinFields({t.id, OneLine(t.de), OneLine(t.fr), OneLine(t.it)}) + "\r\n";
    Reply(res, 200, body);
}

// The year is resolved before the key is looked up, so a bad "jahr" gives 400 even for an unknown
// key. Each row repeats the year and the user id.
void Service::getAnswers(const std::map<std::string, std::string> &query, httplib::Response &res)
{
    const std::string *yearText = Param(query, "jahr");
    const std::string *key = Param(query, "key");
    if (!yearText || !key) {
        Reply(res, 400, "missing jahr or key");
        return;
    }
    const int year = resolveYear(*yearText);
    if (year <= 0) {
        Reply(res, 400, "jahr is not a year");
        return;
    }
    const auto user = m_store.userByKey(*key);
    if (!user) {
        Reply(res, 403, "unknown key");
        return;
    }
    std::string body = std::string(AnswersHeader) + "\r\n";
    const std::string yearField = std::to_string(year);
    for (const auto &[fNumber, answer] : m_store.answers(user->id, year))
        body += JoinFields({yearField, user->id, fNumber, OneLine(answer)}) + "\r\n";
    Reply(res, 200, body);
}

// Checks in order: the form body, then the field, then the key, so a missing field gives 400
// before an unknown key could give 403.
std::optional<Service::UploadRequest> Service::uploadRequest(const std::string &key, const httplib::Request &req,
                                                            httplib::Response &res, const char *field)
{
    const auto form = FormBody(req, res);
    if (!form)
        return std::nullopt;
    const std::string *text = Param(*form, field);
    if (!text) {
        Reply(res, 400, std::string("missing field ") + field);
        return std::nullopt;
    }
    auto user = m_store.userByKey(key);
    if (!user) {
        Reply(res, 403, "unknown key");
        return std::nullopt;
    }
    return UploadRequest{std::move(*user), *text};
}

void Service::uploadMasterData(const std::map<std::string, std::string> &query, const httplib::Request &req,
                               httplib::Response &res)
{
    const std::string *key = Param(query, "key");
    if (!key) {
        Reply(res, 400, "missing key");
        return;
    }
    const auto upload = uploadRequest(*key, req, res, "stammdaten");
    if (!upload)
        return;
    const User *user = &upload->user;
    // The year comes from the current configuration; if that is missing, the year is 0, which
    // always lies before a user's first access year, so the upload is refused.
    if (const auto why = accessYearRefusal(*user, resolveYear("config_aktuell"))) {
        Refuse(res, *why);
        return;
    }
    // Exactly two lines are expected: numbers headed "U-Nummer" and values headed "Wert", with the
    // same field count.
    const std::vector<std::string> lines = SplitLinesCrLf(upload->text);
    if (lines.size() != 2) {
        Refuse(res, "zwei Zeilen erwartet");
        return;
    }
    const std::vector<std::string> numbers = SplitFields(lines[0]);
    const std::vector<std::string> values = SplitFields(lines[1]);
    if (numbers.front() != "U-Nummer" || values.front() != "Wert" || numbers.size() != values.size()) {
        Refuse(res, "Zeilen U-Nummer und Wert passen nicht zusammen");
        return;
    }
    std::set<std::string> seen;
    std::vector<KeyValue> changes;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        const std::string &u = numbers[i];
        // Duplicates are refused even when the field would be skipped below.
        if (!seen.insert(u).second) {
            Refuse(res, u + " doppelt");
            return;
        }
        // The user id is the account itself; the other fields the association
        // maintains are changed only through a developer account.
        if (!IsMasterDataNumber(u) || u == UserIdNumber || (IsAssociationMaintained(u) && !user->developer))
            continue;
        changes.emplace_back(u, values[i]);
    }
    // Called even when nothing is left to change.
    m_store.setMasterData(*user, changes);
    Reply(res, 200, "ok");
}

// Every non-empty line after the header must carry the request's year and the sender's own user
// id. Any fault refuses the whole upload and stores nothing.
void Service::uploadAnswers(const std::map<std::string, std::string> &query, const httplib::Request &req,
                            httplib::Response &res)
{
    const std::string *yearText = Param(query, "jahr");
    const std::string *key = Param(query, "key");
    if (!yearText || !key) {
        Reply(res, 400, "missing jahr or key");
        return;
    }
    const int year = resolveYear(*yearText);
    if (year <= 0) {
        Reply(res, 400, "jahr is not a year");
        return;
    }
    const auto upload = uploadRequest(*key, req, res, "f-nummern");
    if (!upload)
        return;
    const User *user = &upload->user;
    const std::vector<std::string> lines = SplitLinesCrLf(upload->text);
    if (lines.empty() || lines[0] != AnswersHeader) {
        Refuse(res, std::string("erste Zeile muss ") + AnswersHeader + " sein");
        return;
    }
    const std::string yearField = std::to_string(year);
    std::vector<AnswerChange> changes;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.empty())
            continue;
        // Lines are counted from 1 with the header included, so `lines[1]` is reported as "Zeile
        // 2".
        const std::string where = "Zeile " + std::to_string(i + 1) + ": ";
        // year;user;F-number;answer - the answer is everything after the third
        // separator, exactly as sent.
        const std::size_t a = line.find(';');
        // Each search runs only if the previous one found a separator, so `c` is npos when any is
        // missing. With "2023;U1;F01020401;a;b", a=4, b=7, c=17, and the answer is "a;b".
        const std::size_t b = a == std::string::npos ? a : line.find(';', a + 1);
        const std::size_t c = b == std::string::npos ? b : line.find(';', b + 1);
        if (c == std::string::npos) {
            Refuse(res, where + "vier Felder erwartet");
            return;
        }
        const std::string lineYear = line.substr(0, a);
        const std::string lineUser = line.substr(a + 1, b - a - 1);
        std::string fNumber = line.substr(b + 1, c - b - 1);
        if (lineYear != yearField) {
            Refuse(res, where + "Jahr " + lineYear + " statt " + yearField);
            return;
        }
        if (lineUser != user->id) {
            Refuse(res, where + "fremde Benutzernummer");
            return;
        }
        if (!IsFNumber(fNumber)) {
            Refuse(res, where + "keine F-Nummer");
            return;
        }
        changes.push_back({std::move(fNumber), line.substr(c + 1)});
    }
    // Runs only after the whole body has parsed, so format faults are reported first; the survey
    // check runs only when the access check finds nothing.
    if (auto why = accessYearRefusal(*user, year); why || (why = submittedSurveyRefusal(*user, year, changes))) {
        Refuse(res, *why);
        return;
    }
    m_store.applyAnswers(user->id, year, changes);
    Reply(res, 200, "ok");
}

// U01260000 holds the first year and U01300000 the last. With 2020 and 2023, the years 2020 to
// 2023 are allowed, 2019 is refused as before the access and 2024 as after it. A non-numeric year
// becomes -1 and always refuses; an empty or "0" last year means no end.
std::optional<std::string> Service::accessYearRefusal(const User &user, int year)
{
    // The same rule as the client's login: no first year ("" or "0") means
    // no access at all, no last year means no end.
    const auto yearOf = [](const std::optional<std::string> &value) -> std::optional<int> {
        if (!value || value->empty() || *value == "0")
            return std::nullopt;
        return ParseInt(*value, 0, 9999).value_or(-1);
    };
    const auto first = yearOf(m_store.masterValue(user.id, "U01260000"));
    const auto last = yearOf(m_store.masterValue(user.id, "U01300000"));
    const std::string which = "Erhebungsjahr " + std::to_string(year);
    if (!first || *first < 0 || *first > year)
        return which + " vor dem Zugang";
    if (last && (*last < 0 || *last < year))
        return which + " nach dem Ende des Zugangs";
    return std::nullopt;
}

// Refuses only when F99010199 is already "2" and the user is not a developer. F99010101 may then
// take any value and F99010199 only "2". The first other change is named in the reason; an empty
// list passes.
std::optional<std::string> Service::submittedSurveyRefusal(const User &user, int year,
                                                           const std::vector<AnswerChange> &changes)
{
    static const std::string SurveyStatusNumber = "F99010199";
    if (user.developer || m_store.answer(user.id, year, SurveyStatusNumber) != std::optional<std::string>("2"))
        return std::nullopt;
    for (const AnswerChange &c : changes) {
        const bool masterDataMark = c.fNumber == "F99010101";
        const bool statusKept = c.fNumber == SurveyStatusNumber && c.answer == "2";
        if (!masterDataMark && !statusKept)
            return "Erhebung " + std::to_string(year) + " bereits eingereicht: " + c.fNumber;
    }
    return std::nullopt;
}

// The page number indexes `titles` from 0 to 8: "/wegleitung/3.html" is "Gasabgabe". Everything
// from the first dot on is dropped, and "/wegleitung/" or "/wegleitung/9" gives 404.
void Service::guidePage(const std::string &path, httplib::Response &res)
{
    static const char *const titles[] = {"Start",  "Stammdaten", "Netze",   "Gasabgabe", "Gasspeicher",
                                         "Leitungsnetz", "Kantone", "Schäden", "Einreichen und Auswerten"};
    std::string rest = path.substr(std::string_view("/wegleitung/").size());
    if (const std::size_t dot = rest.find('.'); dot != std::string::npos)
        rest.erase(dot); // "3.html" is page 3 as well
    const auto page = ParseInt(rest, 0, 8);
    if (!page) {
        ReplyHtml(res, 404, "Wegleitung nicht gefunden", "<p>Diese Wegleitung gibt es nicht.</p>\n");
        return;
    }
    ReplyHtml(res, 200, std::string("Wegleitung: ") + titles[*page],
              "<p>Demo-Wegleitung des Ersatz-Statistikservers zur Seite &laquo;" + HtmlEscape(titles[*page])
                  + "&raquo; von Ovidor.</p>\n<p>Im Betrieb steht hier die Wegleitung des ZELVO.</p>\n");
}

void Service::portalPage(const std::map<std::string, std::string> &query, httplib::Response &res)
{
    // The client appends the 32-digit key and then "year=" and the year to
    // the configured address, which ends in "?k=".
    std::string key, yearText;
    if (const std::string *k = Param(query, "k")) {
        key = k->substr(0, 32);
        const std::size_t y = k->find("year=", key.size());
        if (y != std::string::npos)
            yearText = k->substr(y + 5);
    }
    if (const std::string *y = Param(query, "year"))
        yearText = *y;
    const auto user = key.size() == 32 ? m_store.userByKey(key) : std::nullopt;
    if (!user) {
        ReplyHtml(res, 403, "Auswertungsportal", "<p>Zugang unbekannt.</p>\n");
        return;
    }
    const int year = resolveYear(yearText);
    if (year <= 0) {
        ReplyHtml(res, 400, "Auswertungsportal", "<p>Kein gültiges Erhebungsjahr angegeben.</p>\n");
        return;
    }
    struct Figure
    {
        const char *label;
        const char *fNumber;
    };
    static const Figure figures[] = {
        {"Gesamte Abgabe an Endverbraucher [GWh]", "F01020401"},
        {"Anzahl Endverbraucher", "F01020503"},
        {"Abgabe an Grossbezüger [GWh]", "F01020501"},
        {"Eingespeiste erneuerbare Gase [GWh]", "F01020403"},
    };
    // U01020000 is shown as the heading name, falling back to the user id; both are escaped.
    std::string body = "<p>" + HtmlEscape(m_store.masterValue(user->id, "U01020000").value_or(user->id))
                       + ", Erhebungsjahr " + std::to_string(year) + " (Demo)</p>\n"
                       + "<table border=\"1\" cellpadding=\"4\">\n<tr><th>Kennzahl</th><th>Ihr Wert</th>"
                         "<th>Mittel aller Werke</th></tr>\n";
    for (const Figure &f : figures) {
        const std::string own = m_store.answer(user->id, year, f.fNumber).value_or("-");
        const auto mean = m_store.averageAnswer(year, f.fNumber);
        // The mean is formatted with two decimals, truncated by snprintf if it is longer than the
        // buffer; without a mean the cell shows "-".
        char meanText[32] = "-";
        if (mean)
            std::snprintf(meanText, sizeof meanText, "%.2f", *mean);
        body += "<tr><td>" + HtmlEscape(f.label) + "</td><td>" + HtmlEscape(own) + "</td><td>" + meanText
                + "</td></tr>\n";
    }
    body += "</table>\n";
    ReplyHtml(res, 200, "Auswertungsportal", body);
}

void Service::webAccessPage(httplib::Response &res)
{
    ReplyHtml(res, 200, "Ovidor Webzugang",
              "<p>Der alternative Zugang via Webbrowser ist im Demo-Server nicht enthalten. "
              "Bitte verwenden Sie das Programm Ovidor.</p>\n");
}

// Only GET reaches here (see `answer`). For "status" and "delay", a count of 0 removes the entry
// for that path; "reset" clears the log and all faults but not the stopping flag.
void Service::testControl(const std::string &path, const std::map<std::string, std::string> &query,
                          httplib::Response &res)
{
    auto intParam = [&](const char *name, int min, int max) -> std::optional<int> {
        const std::string *v = Param(query, name);
        return v ? ParseInt(*v, min, max) : std::nullopt;
    };
    const std::string *target = Param(query, "path");

    if (path == "/_test/log") {
        std::string body;
        std::lock_guard guard(m_mutex);
        for (const std::string &line : m_log)
            body += line + "\n";
        Reply(res, 200, body);
    } else if (path == "/_test/reset") {
        std::lock_guard guard(m_mutex);
        m_log.clear();
        m_logBytes = 0;
        m_failUploads = 0;
        m_passUploadsBeforeFailing = 0;
        m_statusOverrides.clear();
        m_delays.clear();
        Reply(res, 200, "ok");
    } else if (path == "/_test/fail_uploads") {
        const auto count = intParam("count", 0, 1000000);
        // An absent "after" means 0; a present but invalid one gives 400, as does any out-of-range
        // number.
        const auto after = Param(query, "after") ? intParam("after", 0, 1000000) : std::optional<int>(0);
        if (!count || !after)
            return Reply(res, 400, "count, after?");
        std::lock_guard guard(m_mutex);
        m_failUploads = *count;
        m_passUploadsBeforeFailing = *after;
        Reply(res, 200, "ok");
    } else if (path == "/_test/status") {
        const auto code = intParam("code", 100, 599);
        const auto count = intParam("count", 0, 1000000);
        if (!target || !code || !count)
            return Reply(res, 400, "path, code, count?");
        std::lock_guard guard(m_mutex);
        if (*count == 0)
            m_statusOverrides.erase(*target);
        else
            m_statusOverrides[*target] = {*code, *count};
        Reply(res, 200, "ok");
    } else if (path == "/_test/delay") {
        const auto ms = intParam("ms", 0, 600000);
        const auto count = intParam("count", 0, 1000000);
        if (!target || !ms || !count)
            return Reply(res, 400, "path, ms, count?");
        std::lock_guard guard(m_mutex);
        if (*count == 0)
            m_delays.erase(*target);
        else
            m_delays[*target] = {*ms, *count};
        Reply(res, 200, "ok");
    } else if (path == "/_test/answer") {
        const std::string *user = Param(query, "user");
        const std::string *f = Param(query, "f");
        const auto year = intParam("year", 1, 9999);
        if (!user || !f || !year)
            return Reply(res, 400, "user, year, f?");
        // Reads the store directly for tests: 404 with an empty body when no value is stored.
        const auto answer = m_store.answer(*user, *year, *f);
        Reply(res, answer ? 200 : 404, answer.value_or(""));
    } else if (path == "/_test/master") {
        const std::string *user = Param(query, "user");
        const std::string *u = Param(query, "u");
        if (!user || !u)
            return Reply(res, 400, "user, u?");
        const auto value = m_store.masterValue(*user, *u);
        Reply(res, value ? 200 : 404, value.value_or(""));
    } else {
        Reply(res, 404, "not found");
    }
}

} // namespace statserver
