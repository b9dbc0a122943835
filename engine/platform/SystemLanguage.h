// The language the device is set to, for a first start that has no choice
// of the player's yet.
#pragma once

#include <string>

namespace ink {

// Two lower-case letters ("en", "ru") of the device's first preferred
// language; empty where the system does not say.
std::string systemLanguage();
// From now on systemLanguage() answers `code` (tests, tools); an empty code
// asks the system again. A new engine asks the system again.
void overrideSystemLanguage(std::string code);

}  // namespace ink
