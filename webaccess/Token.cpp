/*
 * Makes session tokens from OpenSSL random bytes and checks their textual form.
 */
#include "Token.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace webaccess {

std::string NewToken()
{
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for a session token");
    static constexpr char Digits[] = "0123456789abcdef";
    std::string token;
    token.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High nibble first: byte 0xa7 gives "a7".
        token.push_back(Digits[b >> 4]);
        token.push_back(Digits[b & 0x0f]);
    }
    return token;
}

bool IsWellFormedToken(std::string_view token)
{
    // Uppercase digits fail too, so only the exact form NewToken produces passes.
    if (token.size() != 64)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace webaccess
