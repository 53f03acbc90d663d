#pragma once

#include <string>

namespace webaccess {

// The small pages of the web access, in German, French and Italian.
std::string BusyPage();        // every session in use
std::string EndedPage();       // the session named in the address is over or unknown
std::string FailedPage();      // a session could not be started

} // namespace webaccess
