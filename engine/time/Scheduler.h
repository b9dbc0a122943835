// Runs timed routines and delayed calls for the engine's frame loop.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {

class Clock;
class Component;
struct OpInfo;

// A routine lives in a slot, while the wait queues hold only index and generation pairs, so
// stopping one leaves its queue entry behind for a later pass to drop.
class Scheduler {
public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the body up to its first wait before returning. An empty routine or an inactive owner
    // yields a handle that reads as not running.
    RoutineHandle start(Component& owner, Routine routine);
    bool stop(RoutineHandle handle);
    void stopAll(Component& owner);
    bool running(RoutineHandle handle) const;

    void callLater(Component& owner, const OpInfo& op, float delay);
    // An empty name cancels all of the owner's calls.
    void cancelCalls(const Component& owner, std::string_view name);
    bool isCallPending(const Component& owner, std::string_view name) const;

    // Frame loop passes.
    void resumeTimed();  // game time, real time, next frame; then delayed calls
    void resumeEndOfFrame();
    void resumeFixedStep();

    std::size_t routineCount() const { return live_; }

    // Called by the awaitables.
    void suspend(std::uint32_t slot, WaitKind kind, double seconds);

private:
    struct Slot {
        Routine::Handle handle{};
        Component* owner = nullptr;
        // Bumped by finish, skipping 0 on wrap, so old handles and queue entries stop matching
        // once the slot is reused.
        std::uint32_t generation = 1;
        std::uint32_t nextFree = UINT32_MAX;
        std::uint32_t prevOwned = UINT32_MAX;
        std::uint32_t nextOwned = UINT32_MAX;
        WaitKind wait = WaitKind::None;
        bool running = false;
        bool stopRequested = false;
        // Measured on the real clock for RealTime, otherwise on game time: waiting 0.5 at time 2.0
        // gives 2.5.
        double due = 0;
        std::uint64_t frame = 0;
        std::uint64_t step = 0;
    };
    struct Waiting {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Call {
        Ref<Component> owner;
        const OpInfo* op;
        double due;
        std::uint64_t frame;
    };

    void resume(std::uint32_t slot);
    void finish(std::uint32_t slot);
    // Queues serving a single kind pass it three times.
    void pass(std::vector<Waiting>& queue, WaitKind kindA, WaitKind kindB, WaitKind kindC);
    bool isDue(const Slot& s) const;

    const Clock& clock_;
    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = UINT32_MAX;
    std::size_t live_ = 0;
    std::vector<Waiting> timed_;
    std::vector<Waiting> endOfFrame_;
    std::vector<Waiting> fixed_;
    std::vector<Waiting> scratch_;
    std::vector<Call> calls_;
    // Holds the calls of the pass under way; cancelCalls clears owners here too, so a cancelled
    // call is skipped.
    std::vector<Call> callScratch_;
};

}  // namespace ink
