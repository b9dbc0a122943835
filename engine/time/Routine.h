// Timed routines: C++20 coroutines that the engine resumes after a wait.
//
//   Routine Enemy::Detector() {
//       co_await WaitGame{0.5f};   // half a second of game time
//       ...
//   }
//   RoutineHandle h = startRoutine(Detector());
//
// Write routine bodies as member or free functions, never as capturing
// lambdas: a lambda's captures live in the lambda object, which is gone after
// the first suspend.
//
// Waits, and when the engine resumes them (every wait suspends for at least
// one frame; a wait of 0 seconds resumes in the next frame):
//   WaitGame{s}     game time has advanced by s (does not elapse at time
//                   scale 0); resumed after the frame's per-frame pass.
//   WaitReal{s}     real time has advanced by s; same pass.
//   NextFrame{}     the next frame's routine pass.
//   EndOfFrame{}    the end-of-frame pass of the next frame, after drawing.
//   NextFixedStep{} after the first physics step of a later frame.
// Routines due in the same pass resume in the order in which they began
// waiting, whatever the kind of wait. Routine frames come from a pool, so
// starting routines in a steady frame does not touch the heap.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>

namespace ink {

class Component;

enum class WaitKind : std::uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame, FixedStep };

class Routine {
public:
    struct promise_type {
        std::uint32_t slot = UINT32_MAX;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Identifies a started routine; reads as not running once it ended.
struct RoutineHandle {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;
    bool running() const;
    explicit operator bool() const { return running(); }
    void reset() { *this = RoutineHandle{}; }
};

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds);
}

struct WaitGame {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::GameTime, seconds); }
    void await_resume() const noexcept {}
};
struct WaitReal {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::FixedStep, 0); }
    void await_resume() const noexcept {}
};

}  // namespace ink
