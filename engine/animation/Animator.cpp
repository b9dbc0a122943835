// The Animator component's life: its registration with the animation
// module, activation, controller swaps and the order of one update. The
// state machine (AnimatorStateMachine.cpp) and the pose binding and events
// (AnimatorPose.cpp) have files of their own.
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

// ---------------------------------------------------------------- module

AnimationModule& AnimationModule::of(Engine& engine) {
    if (auto* m = engine.module<AnimationModule>()) return *m;
    auto m = std::make_unique<AnimationModule>();
    AnimationModule& ref = *m;
    engine.addModule(std::move(m));
    return ref;
}

void AnimationModule::add(Animator& a) {
    // Room for a fight's figures and effects from the first on: an enemy
    // joining the fight mid-wave adds its animators without growing it.
    if (animators_.capacity() == 0) animators_.reserve(256);
    animators_.push_back(&a);
    ++live_;
}

void AnimationModule::remove(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    *it = nullptr;
    --live_;
    dirty_ = true;
}

std::shared_ptr<AnimatorLayout> AnimationModule::layoutFor(const RuntimeController& controller) {
    const AnimatorController* graph = controller.graph();
    if (!graph) return nullptr;
    std::shared_ptr<AnimatorLayout>& slot = layouts_[graph];
    if (!slot) slot = std::make_shared<AnimatorLayout>();
    return slot;
}

void AnimationModule::animate(float seconds) {
    // Animators that start during the pass wait for the next one; those that
    // stop are skipped, and the list closes up afterwards.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->update(seconds);
    if (dirty_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        dirty_ = false;
    }
}

// ---------------------------------------------------------------- animator

Animator::Animator(const Animator& other) : Component(other), AnimatorSettings(other) {
    // Outside a running engine (content read on its own) the room is made
    // when the copy first runs instead.
    if (controller)
        if (Engine* e = Engine::currentOrNull()) bindLayout(e);
}

Animator::~Animator() {
    if (run_.registered)
        if (Engine* e = Engine::currentOrNull())
            if (auto* m = e->module<AnimationModule>()) m->remove(*this);
}

void Animator::onActivate() {
    if (!run_.registered) {
        AnimationModule::of(scene()->engine()).add(*this);
        run_.registered = true;
    }
    // Re-enabled Animators start over from the default state, as they do
    // when first run. With the same controller as before the bindings stay
    // valid: only the state and the parameters start over.
    if (run_.graph && run_.synced == controller && controller && run_.syncedVersion == controller->version()) {
        resetParameters();
        enterDefault();
        return;
    }
    run_.synced = nullptr;
    syncController();
}

void Animator::onDeactivate() {
    if (run_.registered) {
        if (auto* m = scene()->engine().module<AnimationModule>()) m->remove(*this);
        run_.registered = false;
    }
}

void Animator::setController(RuntimeController* c) {
    if (run_.graph && run_.current.state >= 0) {
        callExit(run_.current.state);
        if (run_.blending) callExit(run_.next.state);
    }
    controller = c;
    run_.synced = nullptr;
    run_.graph = nullptr;
    syncController();
}

void Animator::warnOnce(const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    log::error(message);
}

void Animator::update(float seconds) {
    syncController();
    if (!run_.graph || run_.current.state < 0) return;
    const float dt = seconds * speed;

    advance(run_.current, dt);
    if (run_.blending) {
        advance(run_.next, dt);
        run_.blendElapsed += dt;
        if (run_.blendElapsed >= run_.blendDuration) finishBlend();
    }
    if (!run_.blending) tryTransitions();

    const float nextWeight = run_.blending ? std::min(1.0f, run_.blendElapsed / run_.blendDuration) : 0.0f;
    pose(run_.current, 1 - nextWeight);
    if (run_.blending) pose(run_.next, nextWeight);
    applyPose();
    if (applyRootMotion) {
        moveByRoot(run_.current, 1 - nextWeight);
        if (run_.blending) moveByRoot(run_.next, nextWeight);
    }
    fireEvents();
}

INK_COMPONENT(Animator) {
    c.field("controller", &Animator::controller);
    c.field("applyRootMotion", &Animator::applyRootMotion);
    c.field("speed", &Animator::speed);
}

}  // namespace ink
