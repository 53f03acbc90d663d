#pragma once

#include <string>
#include <string_view>

namespace webaccess {

// The bytes of an X authority file with one entry that admits a client
// holding `cookie` (16 bytes, MIT-MAGIC-COOKIE-1) to any display: the session's
// X server reads it with -auth, its clients with XAUTHORITY. Without it any
// local process could open the display (its abstract socket has no file
// permissions).
std::string XauthorityEntry(std::string_view cookie);

} // namespace webaccess
