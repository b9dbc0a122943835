#include "engine/time/Scheduler.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/FreeSlots.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/time/Clock.h"

namespace ink {

namespace {
constexpr double kTimeTolerance = 1e-9;
}

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
    // Room for a busy fight's routines from the start: the queues trade
    // their buffers every pass, so each gets the same room, and starting a
    // routine or a delayed call in play does not grow them.
    constexpr std::size_t kRoom = 256;
    slots_.reserve(kRoom);
    for (auto* q : {&timed_, &endOfFrame_, &fixed_, &scratch_}) q->reserve(kRoom);
    calls_.reserve(kRoom);
    callScratch_.reserve(kRoom);
}

Scheduler::~Scheduler() {
    for (Slot& s : slots_)
        if (s.handle) s.handle.destroy();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.object().scene() || !owner.object().activeInHierarchy()) {
        log::error("a routine cannot start on '" + owner.object().name() + "': the object is not active");
        h.destroy();
        return {};
    }
    const std::uint32_t index = takeFreeSlot(slots_, freeHead_);
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    s.wait = WaitKind::None;
    s.running = false;
    s.stopRequested = false;
    s.prevOwned = UINT32_MAX;
    s.nextOwned = owner.routineHead_;
    if (owner.routineHead_ != UINT32_MAX) slots_[owner.routineHead_].prevOwned = index;
    owner.routineHead_ = index;
    h.promise().slot = index;
    ++live_;
    const RoutineHandle handle{index, s.generation};
    resume(index);
    return handle;
}

bool Scheduler::running(RoutineHandle handle) const {
    return handle.index < slots_.size() && slots_[handle.index].generation == handle.generation &&
           slots_[handle.index].handle && !slots_[handle.index].stopRequested;
}

bool Scheduler::stop(RoutineHandle handle) {
    if (!running(handle)) return false;
    Slot& s = slots_[handle.index];
    // A routine that is executing right now (it stopped itself, or a routine
    // it started did) is finished once it next suspends.
    if (s.running)
        s.stopRequested = true;
    else
        finish(handle.index);
    return true;
}

void Scheduler::stopAll(Component& owner) {
    std::uint32_t i = owner.routineHead_;
    while (i != UINT32_MAX) {
        const std::uint32_t next = slots_[i].nextOwned;
        if (slots_[i].running)
            slots_[i].stopRequested = true;
        else
            finish(i);
        i = next;
    }
}

void Scheduler::finish(std::uint32_t index) {
    Slot& s = slots_[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    if (s.prevOwned != UINT32_MAX)
        slots_[s.prevOwned].nextOwned = s.nextOwned;
    else if (s.owner)
        s.owner->routineHead_ = s.nextOwned;
    if (s.nextOwned != UINT32_MAX) slots_[s.nextOwned].prevOwned = s.prevOwned;
    s.owner = nullptr;
    s.wait = WaitKind::None;
    s.stopRequested = false;
    if (++s.generation == 0) s.generation = 1;
    giveBackSlot(slots_, freeHead_, index);
    --live_;
    // Destroying the frame may destroy routines held in its locals, which
    // can touch slots_; s is not used after this.
    if (h) h.destroy();
}

void Scheduler::resume(std::uint32_t index) {
    Routine::Handle h = slots_[index].handle;
    slots_[index].running = true;
    slots_[index].wait = WaitKind::None;
    h.resume();
    // slots_ may have grown while the routine ran: index again.
    Slot& s = slots_[index];
    s.running = false;
    if (h.done() || s.stopRequested) finish(index);
}

void Scheduler::suspend(std::uint32_t index, WaitKind kind, double seconds) {
    Slot& s = slots_[index];
    s.wait = kind;
    s.frame = clock_.frameCount();
    s.step = clock_.fixedStepCount();
    s.due = (kind == WaitKind::RealTime ? clock_.realtime() : clock_.time()) + seconds;
    const Waiting w{index, s.generation};
    switch (kind) {
    case WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
    case WaitKind::FixedStep: fixed_.push_back(w); break;
    default: timed_.push_back(w); break;
    }
}

bool Scheduler::isDue(const Slot& s) const {
    if (clock_.frameCount() <= s.frame) return false;
    switch (s.wait) {
    case WaitKind::GameTime: return clock_.time() + kTimeTolerance >= s.due;
    case WaitKind::RealTime: return clock_.realtime() + kTimeTolerance >= s.due;
    case WaitKind::FixedStep: return clock_.fixedStepCount() > s.step;
    default: return true;
    }
}

void Scheduler::pass(std::vector<Waiting>& queue, WaitKind a, WaitKind b, WaitKind c) {
    // Work on the entries present when the pass began; routines that wait
    // again while it runs land in `queue` and keep their place after them.
    std::swap(queue, scratch_);
    queue.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Waiting w = scratch_[i];
        const Slot& s = slots_[w.slot];
        if (s.generation != w.generation || !s.handle || s.running) continue;
        if (s.wait != a && s.wait != b && s.wait != c) continue;
        if (isDue(s))
            resume(w.slot);
        else
            scratch_[kept++] = w;
    }
    scratch_.resize(kept);
    scratch_.insert(scratch_.end(), queue.begin(), queue.end());
    std::swap(queue, scratch_);
    scratch_.clear();
}

void Scheduler::resumeTimed() {
    pass(timed_, WaitKind::GameTime, WaitKind::RealTime, WaitKind::NextFrame);

    std::swap(calls_, callScratch_);
    calls_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < callScratch_.size(); ++i) {
        const Call c = callScratch_[i];
        Component* owner = c.owner.get();
        if (!owner) continue;
        if (clock_.frameCount() > c.frame && clock_.time() + kTimeTolerance >= c.due)
            c.op->call(*owner, OpArg{});
        else
            callScratch_[kept++] = c;
    }
    callScratch_.resize(kept);
    callScratch_.insert(callScratch_.end(), calls_.begin(), calls_.end());
    std::swap(calls_, callScratch_);
    callScratch_.clear();
}

void Scheduler::resumeEndOfFrame() {
    pass(endOfFrame_, WaitKind::EndOfFrame, WaitKind::EndOfFrame, WaitKind::EndOfFrame);
}

void Scheduler::resumeFixedStep() { pass(fixed_, WaitKind::FixedStep, WaitKind::FixedStep, WaitKind::FixedStep); }

void Scheduler::callLater(Component& owner, const OpInfo& op, float delay) {
    calls_.push_back({Ref<Component>(owner), &op, clock_.time() + delay, clock_.frameCount()});
}

void Scheduler::cancelCalls(const Component& owner, std::string_view name) {
    auto matches = [&](const Call& c) { return c.owner.get() == &owner && (name.empty() || c.op->name == name); };
    std::erase_if(calls_, matches);
    // Calls still to be looked at by a running pass are disarmed in place.
    for (Call& c : callScratch_)
        if (matches(c)) c.owner.reset();
}

bool Scheduler::isCallPending(const Component& owner, std::string_view name) const {
    for (const Call& c : calls_)
        if (c.owner.get() == &owner && c.op->name == name) return true;
    return false;
}

}  // namespace ink
