#include "engine/time/Routine.h"

#include <array>
#include <new>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Scheduler.h"

namespace ink {
namespace {

// Routine frames are recycled through free lists by size class, so that a
// steady frame which starts routines never allocates. Blocks are never given
// back to the system; the pool only grows to the peak in use.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB

    void* allocate(std::size_t size) {
        const std::size_t cls = (size + kGranule - 1) / kGranule;
        if (cls >= kClasses) return ::operator new(size);
        if (Block* b = free_[cls]) {
            free_[cls] = b->next;
            return b;
        }
        return ::operator new(cls * kGranule);
    }
    void release(void* p, std::size_t size) noexcept {
        const std::size_t cls = (size + kGranule - 1) / kGranule;
        if (cls >= kClasses) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<Block*>(p);
        b->next = free_[cls];
        free_[cls] = b;
    }
    ~FramePool() {
        for (Block*& head : free_)
            while (head) {
                Block* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }

private:
    struct Block {
        Block* next;
    };
    std::array<Block*, kClasses> free_{};
};

FramePool& framePool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return framePool().allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    framePool().release(p, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    log::error("a routine ended with an exception");
}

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
