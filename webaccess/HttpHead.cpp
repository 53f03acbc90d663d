/*
 * Parses the first HTTP/1.x request head of a connection and decides from it where Front sends the
 * connection. Front finds the end of the head with HeadEnd, parses it with ParseRequestHead and
 * asks RouteFor for the route. For a display route, Front rewrites the received bytes with
 * HandshakeForRelay. Parsing is strict: anything beyond a plain request line and token-named
 * headers yields no head, which Front answers with 400.
 */
#include "HttpHead.h"

#include "Token.h"
#include "statserver/Text.h"

#include <algorithm>
#include <cctype>

namespace webaccess {

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    // Bytes go through unsigned char so std::tolower never sees a negative value; only ASCII
    // letters change.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view s)
{
    // Only spaces and tabs are trimmed, the blanks HTTP allows around header values.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsTokenChar(unsigned char c)
{
    // RFC 9110 tchar
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

// Whether the comma-separated list `value` holds `item` (case-insensitive).
bool ListHas(std::string_view value, std::string_view item)
{
    // `item` must already be lower case, since only the list parts are lowered; for example
    // "keep-alive, Upgrade" holds "upgrade". An empty value holds nothing.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view part = Trim(value.substr(0, comma));
        if (Lower(part) == item)
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

std::optional<std::string> RequestHead::header(std::string_view lowerName) const
{
    // A linear search that returns the first match, so later values of a repeated header are
    // ignored here.
    for (const auto &[name, value] : headers)
        if (name == lowerName)
            return value;
    return std::nullopt;
}

std::string RequestHead::path() const
{
    return target.substr(0, target.find('?'));
}

std::string RequestHead::query() const
{
    const std::size_t q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::size_t HeadEnd(std::string_view data)
{
    // Returns the length of the head including the blank line: for "GET / HTTP/1.1\r\n\r\n" the
    // find gives 14 and the result is 18.
    const std::size_t end = data.find("\r\n\r\n");
    return end == std::string_view::npos ? std::string::npos : end + 4;
}

std::optional<RequestHead> ParseRequestHead(std::string_view head)
{
    if (head.size() > MaxHeadBytes || head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n")
        return std::nullopt;
    head.remove_suffix(2); // every line now ends in CRLF

    RequestHead r;
    bool first = true;
    while (!head.empty()) {
        const std::size_t eol = head.find("\r\n");
        if (eol == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = head.substr(0, eol);
        head.remove_prefix(eol + 2);
        // A bare CR, LF or NUL inside a line is refused, so no line can carry a hidden second
        // line.
        for (char c : line)
            if (c == '\r' || c == '\n' || c == '\0')
                return std::nullopt;
        if (first) {
            first = false;
            // The request line must hold exactly two spaces, as in "GET /a?b HTTP/1.1"; a missing
            // or third space refuses the head.
            const std::size_t sp1 = line.find(' ');
            const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
            if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
                return std::nullopt;
            r.method = std::string(line.substr(0, sp1));
            r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
            r.version = std::string(line.substr(sp2 + 1));
            if (r.method.empty() || !std::all_of(r.method.begin(), r.method.end(), [](unsigned char c) { return IsTokenChar(c); }))
                return std::nullopt;
            // Only origin-form targets starting with "/" are accepted, and only printable ASCII,
            // so non-ASCII bytes must come percent-encoded.
            if (r.target.empty() || r.target.front() != '/')
                return std::nullopt;
            for (unsigned char c : r.target)
                if (c <= 0x20 || c >= 0x7f)
                    return std::nullopt;
            if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0")
                return std::nullopt;
            continue;
        }
        const std::size_t colon = line.find(':');
        // A folded continuation line, or a space before the colon, leaves non-token characters in
        // the name and is refused.
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsTokenChar(c); }))
            return std::nullopt;
        r.headers.emplace_back(Lower(name), std::string(Trim(line.substr(colon + 1))));
    }
    if (first)
        return std::nullopt;
    return r;
}

bool IsWebSocketUpgrade(const RequestHead &head)
{
    // HTTP/1.0 requests are never upgrades.
    if (head.method != "GET" || head.version != "HTTP/1.1")
        return false;
    const auto upgrade = head.header("upgrade");
    const auto connection = head.header("connection");
    return upgrade && connection && ListHas(*upgrade, "websocket") && ListHas(*connection, "upgrade");
}

namespace {

// No Origin (not a browser), or one whose host and port are the Host.
bool FromOwnPage(const RequestHead &head)
{
    const auto origin = head.header("origin");
    if (!origin)
        return true;
    const auto host = head.header("host");
    std::string o = Lower(*origin);
    for (const char *scheme : {"https://", "http://"})
        if (o.rfind(scheme, 0) == 0)
            return host && !host->empty() && o.substr(std::string_view(scheme).size()) == Lower(*host);
    return false;
}

} // namespace

std::string HandshakeForRelay(std::string_view received, std::string_view relayKey)
{
    std::size_t lineEnd = received.find("\r\n");
    if (lineEnd == std::string_view::npos)
        lineEnd = received.size();
    const std::string_view line = received.substr(0, lineEnd);
    const std::size_t lastSpace = line.rfind(' ');
    // A request line without a space gets version HTTP/1.1.
    const std::string_view version = lastSpace == std::string_view::npos ? "HTTP/1.1" : line.substr(lastSpace + 1);
    std::string out = "GET ";
    out += DisplayPath;
    out += "?token=";
    out += relayKey;
    out += ' ';
    out += version;
    // Everything from the first CRLF on, headers and any bytes after the head, is copied
    // unchanged; "GET /websockify?token=T HTTP/1.1\r\n..." becomes "GET /websockify?token=K
    // HTTP/1.1\r\n...", where K is the relay key.
    out += received.substr(lineEnd);
    return out;
}

Route RouteFor(const RequestHead &head)
{
    // Any Upgrade header counts, not only websocket, so "Upgrade: h2c", for example, is refused
    // rather than passed to the pages.
    const bool upgrade = IsWebSocketUpgrade(head) || head.header("upgrade").has_value();
    if (!upgrade)
        return {Route::Pages, {}};
    if (!IsWebSocketUpgrade(head) || head.path() != DisplayPath || !FromOwnPage(head))
        return {Route::Refuse, {}};
    // The query as the display relay reads it; a name given twice or a
    // broken escape is refused.
    const auto query = statserver::DecodeForm(head.query());
    if (!query)
        return {Route::Refuse, {}};
    // The token must be present and pass IsWellFormedToken; its value goes back to Front to look
    // up the session.
    const auto token = query->find("token");
    if (token == query->end() || !IsWellFormedToken(token->second))
        return {Route::Refuse, {}};
    return {Route::Display, token->second};
}

} // namespace webaccess
