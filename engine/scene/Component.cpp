/*
 * Settles class questions for components, switches them on and off, and forwards timed and named
 * calls. Component::cast falls back to isKind, which remembers its answers so that a pair of
 * non-zero class ids is probed once. Routines and delayed calls live in the current engine's
 * scheduler, while operation names are looked up in the class's registered info.
 */
#include "engine/scene/Component.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace ink {

namespace detail {
ComponentTypeId nextComponentTypeId() {
    static ComponentTypeId last = 0;
    return ++last;
}
}  // namespace detail

bool Component::isKind(const Component& c, ComponentTypeId kind, bool (*probeFn)(const Component&)) {
    // Components without a known class share id 0, so no answer can be stored under it and the
    // probe runs each time.
    if (c.typeId_ == 0) return probeFn(c);
    if (c.typeId_ < kKinshipRoom && kind < kKinshipRoom) {
        // Own class 3 asked about class 5 uses entry 3 * 512 + 5 = 1541, which cast then reads by
        // itself next time.
        std::uint8_t& known = kinship_[c.typeId_ * kKinshipRoom + kind];
        if (known == 0) known = probeFn(c) ? 1 : 2;
        return known == 1;
    }
    // Past the fixed room (more classes than the game has): rows grow as
    // classes meet. Classes first meet all through play (an effect cast in
    // the middle of a fight asks after its flash), so the rows are made
    // whole on the first question.
    constexpr std::size_t kRoom = kKinshipRoom;
    static std::vector<std::vector<std::uint8_t>> kinship;
    if (kinship.size() <= c.typeId_) kinship.resize(c.typeId_ + 1, std::vector<std::uint8_t>(kRoom, 0));
    std::vector<std::uint8_t>& row = kinship[c.typeId_];
    // Kind 600 makes the row 601 long; the added zeros mean not asked yet.
    if (row.size() <= kind) row.resize(kind + 1, 0);
    if (row[kind] == 0) row[kind] = probeFn(c) ? 1 : 2;
    return row[kind] == 1;
}

// The owner, lifecycle flags and routine list keep their defaults, so a copy of a running
// component starts unattached and not yet created.
Component::Component(const Component& other)
    : Handled(other), info_(other.info_), typeId_(other.typeId_), phases_(other.phases_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
Scene* Component::scene() const { return object_ ? object_->scene() : nullptr; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene* s = scene();
    // Outside a scene, or under an inactive object, only the flag changes and no hook is called
    // from here.
    if (!s || !object_->activeInHierarchy()) return;
    if (enabled)
        s->activateComponent(*this);
    else
        s->deactivateComponent(*this, /*stopRoutines=*/false);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return Engine::current().scheduler().start(*this, std::move(routine));
}

bool Component::stopRoutine(RoutineHandle& handle) {
    const bool stopped = Engine::current().scheduler().stop(handle);
    handle.reset();
    return stopped;
}

void Component::stopAllRoutines() { Engine::current().scheduler().stopAll(*this); }

void Component::callLater(std::string_view operation, float delay) {
    // The name is resolved now, so an unknown one is logged at the call and not after the delay.
    const OpInfo* op = info_ ? info_->op(operation) : nullptr;
    if (!op) {
        log::error("'" + object_->name() + "' has no operation '" + std::string(operation) + "' to call later");
        return;
    }
    Engine::current().scheduler().callLater(*this, *op, delay);
}

void Component::cancelCalls(std::string_view operation) { Engine::current().scheduler().cancelCalls(*this, operation); }

bool Component::isCallPending(std::string_view operation) const {
    return Engine::current().scheduler().isCallPending(*this, operation);
}

bool Component::invoke(std::string_view operation, const OpArg& arg) {
    const OpInfo* op = info_ ? info_->op(operation) : nullptr;
    if (!op) return false;
    op->call(*this, arg);
    return true;
}

bool Component::invoke(std::string_view operation) { return invoke(operation, OpArg{}); }

}  // namespace ink
