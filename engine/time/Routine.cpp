#include "engine/time/Routine.h"

#include <algorithm>
#include <array>
#include <new>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Scheduler.h"

namespace ink {
namespace {

// Routine frames are recycled through free lists by size class, so that a
// steady frame which starts routines never allocates. A class that runs dry
// takes a run of frames at once: a fight's peak of one kind of routine is
// then met by frames made when that routine was first started, usually while
// the scene comes up, rather than one allocation per new high mid-fight.
// Runs are never given back to the system; the pool only grows to the peak.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB
    static constexpr std::size_t kRun = 16;      // frames taken at once

    static constexpr std::size_t kWarmClasses = 16;  // frames up to 1 KiB

    static std::size_t classOf(std::size_t size) { return std::max<std::size_t>(1, (size + kGranule - 1) / kGranule); }

    // The small classes, which nearly every routine falls in, get their first
    // run with the pool: a routine first started in the middle of a fight
    // (a pooled effect's return after its first hit) then takes no heap.
    FramePool() {
        for (std::size_t cls = 1; cls <= kWarmClasses; ++cls) refill(cls);
    }

    void* allocate(std::size_t size) {
        const std::size_t cls = classOf(size);
        if (cls >= kClasses) return ::operator new(size);
        if (!free_[cls]) refill(cls);
        Block* b = free_[cls];
        free_[cls] = b->next;
        return b;
    }
    void release(void* p, std::size_t size) noexcept {
        const std::size_t cls = classOf(size);
        if (cls >= kClasses) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<Block*>(p);
        b->next = free_[cls];
        free_[cls] = b;
    }
    ~FramePool() {
        while (runs_) {
            Block* next = runs_->next;
            ::operator delete(runs_);
            runs_ = next;
        }
    }

private:
    struct Block {
        Block* next;
    };
    // A run: one header block that links the runs, then kRun frames.
    void refill(std::size_t cls) {
        const std::size_t frame = cls * kGranule;
        auto* run = static_cast<char*>(::operator new(kGranule + kRun * frame));
        auto* header = reinterpret_cast<Block*>(run);
        header->next = runs_;
        runs_ = header;
        for (std::size_t i = 0; i < kRun; ++i) {
            auto* b = reinterpret_cast<Block*>(run + kGranule + i * frame);
            b->next = free_[cls];
            free_[cls] = b;
        }
    }
    std::array<Block*, kClasses> free_{};
    Block* runs_ = nullptr;
};

FramePool& framePool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return framePool().allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { framePool().release(p, size); }

void Routine::promise_type::unhandled_exception() noexcept { log::error("a routine ended with an exception"); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::running() const {
    Engine* e = Engine::currentOrNull();
    return e && e->scheduler().running(*this);
}

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds) {
    Engine::current().scheduler().suspend(h.promise().slot, kind, seconds);
}
}  // namespace detail

}  // namespace ink
