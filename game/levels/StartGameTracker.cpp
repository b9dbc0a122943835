#include "game/levels/StartGameTracker.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlTape.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"

INK_COMPONENT(StartGameTracker) {}

void StartGameTracker::onFirstRun() { pressesBefore_ = ink::ControlTape::presses(); }

void StartGameTracker::onFrame() {
    // While a panel holds the level (points carried over to spend), the
    // presses are the panel's, a greyed OK's too: the first touch of the
    // fight is the first one after it lets go.
    if (LevelState::held()) {
        pressesBefore_ = ink::ControlTape::presses();
        return;
    }
    if (ink::ControlTape::presses() > pressesBefore_) start();
}

void StartGameTracker::onPointerDown(const ink::PointerEvent&) {
    if (!LevelState::held()) start();
}

void StartGameTracker::start() {
    // Removal waits for the end of the frame, and the press and the frame's
    // own look may both come before it.
    if (started_) return;
    started_ = true;
    if (ink::Object* hint = object().findChild("Hint")) hint->setActive(false);
    EventSystem::TriggerEvent(EventKey::StartGame);
    if (ink::Scene* s = scene()) s->destroy(static_cast<ink::Component&>(*this));
}
