// One game per data folder: an advisory lock on a file in the folder, held
// for as long as a run (or an import) uses the store.
//
// Two games on one folder would each keep their own copy of the progress in
// memory and write it back over the other's, and one could take the other's
// half-made new database for damage. The lock is an flock() on
// "settings.lock": the system drops it when the process ends, however it
// ends, so a killed game never leaves the folder locked.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ink {

class FolderLock {
public:
    static constexpr const char* kFileName = "settings.lock";

    enum class State {
        Held,    // this process holds the folder
        InUse,   // another process holds it
        Failed,  // no lock could be made: no folder, or one that cannot hold the lock file
    };

    // Who holds the folder, written into the lock file so that the next
    // comer can say who is in the way.
    enum class Holder {
        Game,  // a run: holds the folder until it quits
        Tool,  // a save command: holds it for a moment
    };

    // Creates the folder when missing and takes the lock without blocking on
    // a game. A tool holds the folder for milliseconds, so a folder held by
    // one is waited for up to `toolWaitSeconds` before it counts as in use.
    static FolderLock take(const std::filesystem::path& folder, Holder holder, double toolWaitSeconds = 3.0);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const std::filesystem::path& folder() const { return folder_; }
    // Unless held: what stands in the way, as a whole clause that names the
    // folder ("the data folder /x is in use by a running game (process 12)").
    const std::string& why() const { return why_; }
    // The process that holds the folder when it is in use; 0 when unknown.
    long holderPid() const { return holderPid_; }

    // Lets the folder go at once (a destroyed lock does the same).
    void release();

private:
    State state_ = State::Failed;
    int fd_ = -1;
    long holderPid_ = 0;
    std::filesystem::path folder_;
    std::string why_ = "no data folder was locked";
};

}  // namespace ink
