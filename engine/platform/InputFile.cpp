/*
 * Opens a path, makes sure it is a regular file within the limit, and reads it whole into the
 * caller's string. A refusal puts its reason in `why` and closes the descriptor if one was opened.
 * The size is checked twice: as fstat reports it, before memory is reserved, and again as the
 * bytes come in.
 */
#include "engine/platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ink {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Rounds down: 1,572,864 bytes gives "1 MB".
std::string megabytes(std::uintmax_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

bool readInputFile(const std::filesystem::path& file, std::uintmax_t largest, std::string* bytes, std::string* why) {
    // Opened without waiting, so that a FIFO with no writer does not hang
    // the open; what it is shows next.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    // Asks the open descriptor, not the path, so the file judged is the file read even if the name
    // is pointed elsewhere meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = S_ISREG(st.st_mode) ? std::string("cannot be read (") + std::strerror(errno) + ")" : kindOf(st.st_mode);
        ::close(fd);
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > largest) {
        *why = "is larger than " + megabytes(largest) + " (" + megabytes(static_cast<std::uintmax_t>(st.st_size)) +
               "), more than it can hold";
        ::close(fd);
        return false;
    }
    // Refusals above leave `bytes` untouched; a failure from here on can leave part of the file in
    // it.
    bytes->clear();
    bytes->reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal cut the read short before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (bytes->size() + static_cast<std::size_t>(n) > largest) {
            *why = "is larger than " + megabytes(largest) + ", more than it can hold";
            ::close(fd);
            return false;
        }
        bytes->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace ink
