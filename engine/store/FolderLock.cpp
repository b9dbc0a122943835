#include "engine/store/FolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace ink {

namespace {

constexpr const char* kGameWord = "game";
constexpr const char* kToolWord = "tool";

struct Owner {
    long pid = 0;
    std::string role;  // empty while the holder has not written it yet
};

// The lock file holds "<pid> <game|tool>\n". A holder writes it right after
// taking the lock, so a reader may briefly see the last holder's line; the
// pid check below tells a stale line from a live one.
Owner readOwner(int fd) {
    char buf[64] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    Owner o;
    if (n <= 0) return o;
    char role[16] = {};
    if (std::sscanf(buf, "%ld %15s", &o.pid, role) == 2 && o.pid > 0) o.role = role;
    return o;
}

bool alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The owner's line is written over the start of the file at one width, and
// blanked the same way on release: the file is never cut short, whatever
// it is.
constexpr std::size_t kOwnerWidth = 32;

void writeLine(int fd, std::string line) {
    line.resize(kOwnerWidth - 1, ' ');
    line += '\n';
    // A read-only lock file still locks; it only cannot say who holds it,
    // so a failed write is no failure.
    [[maybe_unused]] ssize_t written = ::pwrite(fd, line.data(), line.size(), 0);
}

void writeOwner(int fd, FolderLock::Holder holder) {
    writeLine(fd, std::to_string(::getpid()) + " " + (holder == FolderLock::Holder::Game ? kGameWord : kToolWord));
}

// Only a plain file of the folder's own is a lock: a link, or a second name
// of some other file, would have the lock write over what it points to.
std::string notALock(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    if (st.st_nlink > 1) return "it is one of several names of a file";
    return {};
}

std::string inUseBy(const fs::path& folder, const Owner& o) {
    std::string who = o.role == kGameWord   ? "a running game"
                      : o.role == kToolWord ? "another inkblade save command"
                                            : "another process";
    if (o.pid > 0 && !o.role.empty()) who += " (process " + std::to_string(o.pid) + ")";
    return "the data folder " + folder.string() + " is in use by " + who;
}

}  // namespace

FolderLock FolderLock::take(const fs::path& folder, Holder holder, double toolWaitSeconds) {
    FolderLock lock;
    lock.folder_ = folder;
    if (folder.empty()) {
        lock.why_ = "no data folder (neither XDG_DATA_HOME nor HOME is set)";
        return lock;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        lock.why_ = "cannot create the data folder " + folder.string() + " (" +
                    (ec ? ec.message() : std::string("not a folder")) + ")";
        return lock;
    }
    const fs::path file = folder / kFileName;
    // Never through a link, and never waiting on a FIFO put in its place.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    // A folder we may not write in can still be locked through a lock file
    // that is already there.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        lock.why_ = errno == ELOOP ? "the lock file " + file.string() + " is a link, which is not used as a lock"
                                   : "cannot make the lock file " + file.string() + " (" + std::strerror(errno) + ")";
        return lock;
    }
    if (std::string bad = notALock(fd); !bad.empty()) {
        lock.why_ = "the lock file " + file.string() + " cannot be used (" + bad + "); it was left as it is";
        ::close(fd);
        return lock;
    }

    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(toolWaitSeconds));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            writeOwner(fd, holder);
            lock.fd_ = fd;
            lock.state_ = State::Held;
            lock.why_.clear();
            return lock;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            lock.why_ = "cannot lock " + file.string() + " (" + std::strerror(errno) + ")";
            ::close(fd);
            return lock;
        }
        Owner owner = readOwner(fd);
        if (!owner.role.empty() && !alive(owner.pid)) owner = {};  // the last holder's line
        // A game holds the folder for its whole run: waiting would only
        // delay the message.
        if (owner.role == kGameWord || std::chrono::steady_clock::now() >= deadline) {
            lock.state_ = State::InUse;
            lock.holderPid_ = owner.pid;
            lock.why_ = inUseBy(folder, owner);
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept { *this = std::move(other); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        state_ = other.state_;
        fd_ = other.fd_;
        holderPid_ = other.holderPid_;
        folder_ = std::move(other.folder_);
        why_ = std::move(other.why_);
        other.fd_ = -1;
        other.state_ = State::Failed;
        other.why_ = "no data folder was locked";
    }
    return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (fd_ < 0) return;
    // Cleared first, so that no one reads this process as the holder once
    // it has let go.
    writeLine(fd_, {});
    ::close(fd_);
    fd_ = -1;
    state_ = State::Failed;
    why_ = "the data folder was let go";
}

}  // namespace ink
