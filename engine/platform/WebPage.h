// Opening a web address in the device's browser (the privacy page, the
// store pages of promoted games).
#pragma once

#include <string>
#include <string_view>

namespace ink {

// Hands the address to the system's browser. A headless run (tests, the
// runner) never starts a browser: it only notes the address. False when
// the system refused it.
bool openWebPage(std::string_view address);
// The last address asked for, opened or not (for tests and the log).
const std::string& lastWebPage();

}  // namespace ink
