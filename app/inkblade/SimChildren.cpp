// The sim's pool of child processes: started from an argument vector (no
// shell sees a scene name), each with its output in files of its own, killed
// when it outlives its time.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

#include "app/inkblade/Sim.h"

extern char** environ;

namespace inkblade::sim {

namespace {

using Clock = std::chrono::steady_clock;

struct Running {
    pid_t pid = -1;
    Chain* chain = nullptr;
    ChildLaunch launch;
    Clock::time_point started;
    bool killed = false;
};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// posix_spawn rather than fork: the parent may be large, and nothing runs in
// the child between the fork and the exec that could take a lock.
pid_t spawn(const ChildLaunch& launch, int* error) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, launch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, launch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    *error = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    if (*error != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

}  // namespace

void runChains(std::vector<Chain*> chains, int jobs, double timeoutSeconds,
               const std::function<void(int running)>& tick) {
    if (jobs < 1) jobs = 1;
    // Chains wait here for a free slot; a chain with a child running is out
    // of the queue until the child ends.
    std::deque<Chain*> waiting(chains.begin(), chains.end());
    std::vector<Running> running;
    auto lastTick = Clock::now();
    while (!waiting.empty() || !running.empty()) {
        while (static_cast<int>(running.size()) < jobs && !waiting.empty()) {
            Chain* chain = waiting.front();
            waiting.pop_front();
            std::optional<ChildLaunch> launch = chain->next();
            if (!launch) continue;
            int error = 0;
            Running r{spawn(*launch, &error), chain, std::move(*launch), Clock::now()};
            if (r.pid < 0) {
                // Told to the chain as a run of its own, so a table shows it.
                chain->ended(r.launch, ChildEnd{ChildEnd::Kind::NotStarted, error, 0});
                waiting.push_back(chain);
                continue;
            }
            running.push_back(std::move(r));
        }
        bool anyEnded = false;
        for (std::size_t i = 0; i < running.size();) {
            Running& r = running[i];
            int status = 0;
            const pid_t done = waitpid(r.pid, &status, WNOHANG);
            if (done == 0) {
                if (!r.killed && secondsSince(r.started) > timeoutSeconds) {
                    kill(r.pid, SIGKILL);
                    r.killed = true;
                }
                ++i;
                continue;
            }
            ChildEnd end;
            end.wallSeconds = secondsSince(r.started);
            if (r.killed) {
                end.kind = ChildEnd::Kind::TimedOut;
            } else if (done > 0 && WIFEXITED(status)) {
                end.kind = ChildEnd::Kind::Exited;
                end.code = WEXITSTATUS(status);
            } else {
                end.kind = ChildEnd::Kind::Signalled;
                end.code = done > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            r.chain->ended(r.launch, end);
            waiting.push_back(r.chain);
            running.erase(running.begin() + static_cast<long>(i));
            anyEnded = true;
        }
        if (anyEnded || secondsSince(lastTick) > 0.5) {
            tick(static_cast<int>(running.size()));
            lastTick = Clock::now();
        }
        if (!anyEnded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    tick(0);
}

}  // namespace inkblade::sim
