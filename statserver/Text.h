#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers of the statistics server: the ";"-separated line format with
// double-quote quoting that the client reads and writes, form and query
// decoding, and the digests of the basic authentication and the user keys.
namespace statserver {

// Splits at CR LF only; a lone CR or LF stays inside its line. A final empty
// piece (text ending in CR LF) is dropped. This is how upload bodies are
// read: every line the client sends ends in CR LF, so a bare line feed in an
// answer is part of the answer.
std::vector<std::string> SplitLinesCrLf(std::string_view text);

// Splits at CR LF, LF or CR (seed files written on any system).
std::vector<std::string> SplitLinesAny(std::string_view text);

// Splits one line at `separator`. A field that begins with a double quote runs
// to its closing quote, a doubled quote inside stands for one quote; text after
// the closing quote up to the next separator is appended as it is.
std::vector<std::string> SplitFields(std::string_view line, char separator = ';');

// A field holding ";" or a double quote is enclosed in double quotes with
// inner quotes doubled; every other field is written as it is.
std::string QuoteField(std::string_view field);
std::string JoinFields(const std::vector<std::string> &fields);

// CR and LF become a space: the client splits answers into lines before it
// splits fields, so no served field may hold a line break.
std::string OneLine(std::string_view text);

bool IsValidUtf8(std::string_view text);

// Decodes application/x-www-form-urlencoded text (also a URL query): "+" is a
// space, "%XX" a byte. Fails on a broken "%" escape and on a name given twice.
std::optional<std::map<std::string, std::string>> DecodeForm(std::string_view text);

// The query part of a request target ("" without "?").
std::string_view QueryOf(std::string_view target);

// Lowercase hexadecimal MD5 digest.
std::string Md5Hex(std::string_view data);

std::optional<std::string> Base64Decode(std::string_view text);

// Comparison whose time does not depend on where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

std::string HtmlEscape(std::string_view text);

bool IsDigits(std::string_view text, std::size_t length);
// "F" followed by eight digits.
bool IsFNumber(std::string_view text);

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

} // namespace statserver
