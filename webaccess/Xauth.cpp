/*
 * Serializes one X authority record: a 16-bit big-endian family, then address, display number,
 * auth name and cookie, each as a 16-bit big-endian length followed by its bytes.
 */
#include "Xauth.h"

namespace webaccess {

namespace {

void Put16(std::string &out, std::size_t v)
{
    out.push_back(char((v >> 8) & 0xff));
    out.push_back(char(v & 0xff));
}

void PutCounted(std::string &out, std::string_view bytes)
{
    // "MIT-MAGIC-COOKIE-1" has 18 bytes, for example, giving 0x00 0x12 and then the name.
    Put16(out, bytes.size());
    out.append(bytes);
}

} // namespace

std::string XauthorityEntry(std::string_view cookie)
{
    constexpr std::size_t FamilyWild = 0xffff;
    std::string out;
    Put16(out, FamilyWild);
    PutCounted(out, {});                     // address: any
    PutCounted(out, {});                     // display number: any
    PutCounted(out, "MIT-MAGIC-COOKIE-1");
    PutCounted(out, cookie);
    return out;
}

} // namespace webaccess
