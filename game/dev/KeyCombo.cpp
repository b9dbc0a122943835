/*
 * Walks through a list of inputs by polling: currentIndex is the entry awaited next, and the time
 * of the last accepted one decides whether the progress still stands.
 */
#include "game/dev/KeyCombo.h"

#include <utility>

#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"

KeyCombo::KeyCombo(std::vector<std::string> b) : buttons(std::move(b)) {}

bool KeyCombo::accepted(const std::string& entry) {
    const float vertical = ink::Input::axisRaw("Vertical");
    if (entry == "down" || entry == "left") return vertical == -1;
    if (entry == "up") return vertical == 1;
    if (entry == "right") return ink::Input::mouseDown(0);
    if (entry == "Jump") return ink::Input::keyDown(ink::Key::Space);
    if (entry == "Submit") return ink::Input::keyDown(ink::Key::Enter);
    if (entry == "Cancel") return ink::Input::keyDown(ink::Key::Escape);
    return ink::Input::keyDown(ink::keyFromName(entry));
}

bool KeyCombo::Check() {
    ink::Engine& engine = ink::Engine::current();
    if (!engine.config().dev) return false;
    const auto now = static_cast<float>(engine.clock().time());
    // An entry accepted at 10.0 s can be followed at 10.3 s, but at 10.5 s the sequence starts
    // over.
    if (now - timeLastButtonPressed > allowedTimeBetweenButtons) currentIndex = 0;
    // An empty list ends here, so it is never indexed and never counts as entered.
    if (currentIndex >= static_cast<int>(buttons.size())) return false;
    // One entry at most is accepted per call. An input that doesn't match leaves the progress as
    // it is.
    if (accepted(buttons[static_cast<std::size_t>(currentIndex)])) {
        timeLastButtonPressed = now;
        ++currentIndex;
    }
    if (currentIndex >= static_cast<int>(buttons.size())) {
        currentIndex = 0;
        return true;
    }
    return false;
}
