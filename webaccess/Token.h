#pragma once

#include <string>
#include <string_view>

namespace webaccess {

// A session token: 32 bytes from the system's cryptographic random source,
// written as 64 lower-case hexadecimal digits. Throws when no random bytes
// can be had.
std::string NewToken();

// Exactly 64 lower-case hexadecimal digits.
bool IsWellFormedToken(std::string_view token);

} // namespace webaccess
