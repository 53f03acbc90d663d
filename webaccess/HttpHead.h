#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace webaccess {

// The head of one HTTP/1.x request as the front door reads it before it
// decides where the connection goes.
struct RequestHead
{
    std::string method;
    std::string target;   // as sent: path and query
    std::string version;  // "HTTP/1.1"
    // Header names in lower case, values without surrounding blanks, in the
    // order sent.
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the first header of that (lower-case) name.
    std::optional<std::string> header(std::string_view lowerName) const;
    std::string path() const;   // target up to "?"
    std::string query() const;  // after "?", empty when none
};

// Longest request head the front door reads before it gives up.
constexpr std::size_t MaxHeadBytes = 16 * 1024;

// Position just past the blank line that ends a request head in `data`, or
// std::string::npos while it is incomplete.
std::size_t HeadEnd(std::string_view data);

// Parses a request head (request line, header lines, ending with the blank
// line). Nothing when it is not a well-formed HTTP/1.0 or 1.1 head.
std::optional<RequestHead> ParseRequestHead(std::string_view head);

// True for a WebSocket opening handshake: GET, "Upgrade: websocket" and
// "Connection" naming "upgrade" (both case-insensitive, in lists).
bool IsWebSocketUpgrade(const RequestHead &head);

// Where the front door sends a connection, decided from its first request.
struct Route
{
    enum Kind { Pages, Display, Refuse } kind = Refuse;
    std::string token; // Display: the session token the handshake names
};

// WebSocket handshakes for the display path with a well-formed token, sent
// from a page of this gateway (the Origin names the Host, or no Origin is
// given), go to the display relay; other handshakes are refused; everything
// else goes to the pages.
Route RouteFor(const RequestHead &head);

// The bytes of a display handshake as the relay gets them: the request line
// names the session's relay key instead of the browser's token; every header
// and anything after the head stay as they are. `received` starts with a
// request line.
std::string HandshakeForRelay(std::string_view received, std::string_view relayKey);

// The path on which the session page opens the display connection.
constexpr std::string_view DisplayPath = "/websockify";

} // namespace webaccess
