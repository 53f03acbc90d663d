#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// How an answer's body goes out. Left to itself, the HTTP library compresses
// every text answer anew for a client that offers "br", at Brotli's highest
// setting: about 100 ms of CPU for the text table, on every login. The body
// is sent as it is instead, or compressed with gzip at zlib's default level
// (a millisecond or two for the text table) when the client offers gzip.
namespace statserver {

// Answers of fewer bytes go out uncompressed.
constexpr std::size_t MinCompressedSize = 1400;

// Replaces the body set on `res` by one the library sends unchanged.
void SendBody(const httplib::Request &req, httplib::Response &res);

// Whether an Accept-Encoding header accepts gzip ("gzip", "x-gzip" or "*",
// not with q=0).
bool AcceptsGzip(std::string_view acceptEncoding);

// The gzip stream of `data`; nothing when zlib fails.
std::optional<std::string> Gzip(std::string_view data);

} // namespace statserver
