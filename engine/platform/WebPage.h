// Opening a web address in the device's browser (the privacy page, the
// store pages of promoted games).
#pragma once

#include <string>
#include <string_view>

namespace ink {

// Whether `address` is a web page's: "http://" or "https://" followed by a
// host, with no blank or control character anywhere. Addresses come from
// settings, and anything else (a file, a script, another program's scheme)
// must never reach the system's opener.
bool isWebAddress(std::string_view address);

// Hands a web address to the system's browser. A headless run (tests, the
// runner) never starts a browser: it only notes the address. False, with an
// error, for what is not a web address or what the system refused.
bool openWebPage(std::string_view address);
// The last address asked for, opened or not (for tests and the log).
const std::string& lastWebPage();

}  // namespace ink
