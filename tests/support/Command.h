// Runs a shell command as a user would type it, for the tests of the game
// program itself: what it printed and how it exited.
#pragma once

#include <string>

namespace ink::test {

struct CommandResult {
    int code = -1;  // the exit status; -1 when it did not exit normally or did not start
    std::string out;
};

CommandResult runCommand(const std::string& command);

// A path as one shell word.
std::string shellQuoted(const std::string& path);

}  // namespace ink::test
