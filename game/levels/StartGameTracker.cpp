#include "game/levels/StartGameTracker.h"

#include "engine/platform/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/core/EventSystem.h"

INK_COMPONENT(StartGameTracker) {}

namespace {
bool anyKeyDown() {
    for (int k = static_cast<int>(ink::Key::None) + 1; k < static_cast<int>(ink::Key::Count); ++k)
        if (ink::Input::keyDown(static_cast<ink::Key>(k))) return true;
    return false;
}
}  // namespace

void StartGameTracker::onPointerDown(const ink::PointerEvent&) { start(); }

// A press on a control goes to the control, not to this area beneath it;
// the first touch still counts, whatever it lands on, and so does a key.
void StartGameTracker::onFrame() {
    if (ink::Input::mouseDown() || anyKeyDown()) start();
}

void StartGameTracker::start() {
    // Removal waits for the end of the frame; the press and the frame's own
    // look may both come before it.
    if (started_) return;
    started_ = true;
    if (ink::Object* hint = object().findChild("Hint")) hint->setActive(false);
    EventSystem::TriggerEvent(EventKey::StartGame);
    if (ink::Scene* s = scene()) s->destroy(static_cast<ink::Component&>(*this));
}
