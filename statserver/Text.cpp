/*
 * Provides line splitting, ";"-field parsing and quoting, form and query decoding, and byte-level
 * checks for the server's text formats, plus MD5, Base64 and comparison helpers built on OpenSSL.
 * Every function is free and keeps no state; each reads its input through a view or const
 * reference and returns new strings. SplitFields reads back what QuoteField and JoinFields write.
 * DecodeForm relies on the internal DecodeComponent and HexValue for its escapes.
 */
#include "Text.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace statserver {

// "a\r\nb" gives ["a","b"], "\r\n\r\n" gives ["",""], and empty text gives no lines at all.
std::vector<std::string> SplitLinesCrLf(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "a\r\n\nb" gives ["a","","b"]: CR LF counts as one break and the lone LF makes an empty line.
// pending keeps a last line only if it has characters, so "a\n" gives just ["a"].
std::vector<std::string> SplitLinesAny(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            pending = false;
            // An LF right after a CR belongs to the same break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        current.push_back(c);
        pending = true;
    }
    if (pending)
        lines.push_back(std::move(current));
    return lines;
}

// An empty line gives one empty field, and a trailing separator gives an empty last field: "a;"
// yields ["a",""]. The text "x;y"z;w (with its quotes) gives ["x;yz","w"]. A quote that is never
// closed runs to the end of the line.
std::vector<std::string> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(line[i++]);
            }
        }
        while (i < line.size() && line[i] != separator)
            field.push_back(line[i++]);
        fields.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i; // the separator
    }
    return fields;
}

// a"b becomes "a""b" (quotes included), which SplitFields reads back as a"b.
std::string QuoteField(std::string_view field)
{
    if (field.find_first_of(";\"") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Each field passes through QuoteField, so SplitFields with its default separator returns the same
// non-empty list for fields without line breaks.
std::string JoinFields(const std::vector<std::string> &fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out.push_back(';');
        out += QuoteField(fields[i]);
    }
    return out;
}

std::string OneLine(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// Accepts only well-formed UTF-8. It refuses lead bytes C0, C1 and above F4, truncated sequences,
// overlong forms, UTF-16 surrogates D800–DFFF and code points above 10FFFF. For example, E0 80 80
// decodes to 0, below 0x800, and fails.
bool IsValidUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            // Each continuation byte must have the form 10xxxxxx.
            if ((s[i + k] & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

namespace {

// Returns -1 for any non-hex character, which the caller treats as a broken escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" gives one byte and "+" a space, so "%2B" is the way to get a literal "+". A "%" not
// followed by two hex digits fails the whole component. Decoded bytes are not checked for UTF-8.
std::optional<std::string> DecodeComponent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both hex digits must lie inside the text: a "%" in the last or second-to-last place
            // fails.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

// "a=b=c&d" gives {a:"b=c", d:""}: each part splits at its first "=", and a part without "=" gets
// an empty value. Empty parts from "&&" or a trailing "&" are skipped, and empty text gives an
// empty map. "a=1&a=2" fails because emplace refuses the second a.
std::optional<std::map<std::string, std::string>> DecodeForm(std::string_view text)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // <= also handles the piece after the last "&"; start then becomes size+1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (!part.empty()) {
            const std::size_t eq = part.find('=');
            auto name = DecodeComponent(part.substr(0, eq));
            auto value = eq == std::string_view::npos ? std::optional<std::string>(std::string())
                                                      : DecodeComponent(part.substr(eq + 1));
            if (!name || !value)
                return std::nullopt;
            if (!fields.emplace(std::move(*name), std::move(*value)).second)
                return std::nullopt;
        }
        start = end + 1;
    }
    return fields;
}

// Splits at the first "?": "/x?k=1" gives "k=1".
std::string_view QueryOf(std::string_view target)
{
    const std::size_t q = target.find('?');
    return q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
}

// MD5 yields 16 bytes, so the result has 32 characters, high nibble first.
std::string Md5Hex(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

// Refuses any length that is not a multiple of 4 and any character outside the Base64 alphabet and
// "="; empty text decodes to an empty string.
std::optional<std::string> Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
                        || c == '=';
        if (!ok)
            return std::nullopt;
    }
    // EVP_DecodeBlock writes 3 bytes for every 4 characters, padding included.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    // EVP_DecodeBlock keeps the zero bytes that the padding stands for.
    std::size_t pad = 0;
    // Counts one or two trailing "=": 8 characters ending in "==" give 6 bytes, which are cut to
    // 4.
    if (!text.empty() && text.back() == '=')
        ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=')
        ++pad;
    out.resize(out.size() - pad);
    return out;
}

// Only texts of equal length reach CRYPTO_memcmp; different lengths return false at once.
bool SameSecret(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Replaces the five characters that carry meaning in HTML text and attribute values.
std::string HtmlEscape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Requires an exact length of ASCII digits: ("0123", 4) is true, ("123", 4) is false.
bool IsDigits(std::string_view text, std::size_t length)
{
    if (text.size() != length)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "F12345678" passes; "f12345678" and "F1234567" do not.
bool IsFNumber(std::string_view text)
{
    return text.size() == 9 && text[0] == 'F' && IsDigits(text.substr(1), 8);
}

// pos moves past the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa" instead of
// looping forever. An empty from would match everywhere, so the text is returned unchanged.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

} // namespace statserver
