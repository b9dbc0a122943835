/*
 * Reads the command's standard output through a pipe until it closes, then waits for the shell and
 * takes its exit status.
 */
#include "tests/support/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace ink::test {

CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string shellQuoted(const std::string& path) {
    std::string q = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace ink::test
