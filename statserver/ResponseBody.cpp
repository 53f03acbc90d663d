/*
 * Sends HTTP answer bodies either unchanged or gzip-compressed, deciding for each request from its
 * Accept-Encoding header. SendBody moves the body out of the response into a shared buffer and
 * compresses it with Gzip when it is large enough and AcceptsGzip allows it. It then hands the
 * body back through a content provider of fixed length. The parsing helpers split the header on
 * commas and semicolons and compare codings without regard to case.
 */
#include "ResponseBody.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace statserver {

namespace {

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // Empty pieces are kept, and input without a separator gives one part, so the result is
        // never empty.
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool SameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "q=0", "q=0.0", "q=0.000": the coding is refused.
bool IsRefusal(std::string_view parameter)
{
    parameter = TrimSpaces(parameter);
    // A size of at least 3 leaves a non-empty value, so front() below has a character to read.
    if (parameter.size() < 3 || !SameWord(parameter.substr(0, 2), "q="))
        return false;
    const std::string_view value = parameter.substr(2);
    // Only zeros and dots starting with 0 refuse: "q=0.00" refuses, while "q=0.5" and "q=.0" do
    // not.
    return value.find_first_not_of("0.") == std::string_view::npos && value.front() == '0';
}

} // namespace

bool AcceptsGzip(std::string_view acceptEncoding)
{
    for (const std::string_view item : Split(acceptEncoding, ',')) {
        const std::vector<std::string_view> parts = Split(item, ';');
        const std::string_view coding = TrimSpaces(parts.front());
        if (!SameWord(coding, "gzip") && !SameWord(coding, "x-gzip") && coding != "*")
            continue;
        // A q=0 among the parameters rejects only this item; a later item can still accept.
        // Example: "gzip;q=0, *" gives true through "*".
        if (std::none_of(parts.begin() + 1, parts.end(), IsRefusal))
            return true;
    }
    return false;
}

std::optional<std::string> Gzip(std::string_view data)
{
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound plus a margin sizes the buffer so a single Z_FINISH call can finish the stream.
    // Otherwise the result is not Z_STREAM_END and nothing is returned.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    out.resize(written);
    return out;
}

void SendBody(const httplib::Request &req, httplib::Response &res)
{
    if (res.body.empty())
        return; // nothing to compress: the library sends no body either
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    // Set for every non-empty body, compressed or not, because the answer depends on the request
    // header.
    res.set_header("Vary", "Accept-Encoding");
    if (body->size() >= MinCompressedSize && AcceptsGzip(req.get_header_value("Accept-Encoding"))) {
        // If compression fails, the original body is sent without Content-Encoding.
        if (std::optional<std::string> compressed = Gzip(*body)) {
            *body = std::move(*compressed);
            res.set_header("Content-Encoding", "gzip");
        }
    }
    // A body from a provider of known length is written as it is.
    const std::string type = res.get_header_value("Content-Type");
    // Removed so that the Content-Type given to set_content_provider is the only one.
    res.headers.erase("Content-Type");
    res.set_content_provider(body->size(), type,
                             [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

} // namespace statserver
