#pragma once

// Properties whose fault is known and being mended on another branch. While a
// switch is false its property is left out, so that the targets stay green
// and keep looking for new faults; set it to true once the fix has landed.
namespace known {

// FormatFixed decides on exponent notation before rounding, so that
// 9999999999.995 with two decimals gives eleven integer digits (issue 12,
// item 20).
constexpr bool FormatFixedAtMostTenIntegerDigits = true;

// The local files of the service mode fall back to Latin-1 instead of the
// Windows code page: the euro sign and the typographic quotes of such a file
// become control characters (issue 12, item 21).
constexpr bool LocalFilesFallBackToWindows1252 = true;

// A proxy written as a bracketed IPv6 address ("[::1]:3128") is cut at its
// first ":" (issue 12, item 22).
constexpr bool ProxyListKeepsBracketedIpv6Hosts = true;

} // namespace known
