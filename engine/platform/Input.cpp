/*
 * Keeps a held flag and two frame stamps for each key and mouse button, and answers queries by
 * comparing the stamps with the engine's frame count. Presses and releases go through down() and
 * up(), which stamp the coming frame; keyDown, keyUp and mouseDown are true just while that frame
 * is the current one. The tables are shared by the whole process, and the reset at the end clears
 * them.
 */
#include "engine/platform/Input.h"

#include <array>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"

namespace ink {
namespace {

// A press or release is stamped with the frame it belongs to, so "this
// frame" needs no per-frame reset pass.
struct ButtonState {
    bool held = false;
    std::uint64_t downFrame = 0;
    std::uint64_t upFrame = 0;
};

constexpr std::size_t kMouseButtons = 3;
std::array<ButtonState, static_cast<std::size_t>(Key::Count)> g_keys{};
std::array<ButtonState, kMouseButtons> g_mouse{};

// Input arrives between frames (the window pumps its events before each
// step; tests feed before running frames), so it belongs to the next frame.
std::uint64_t stampFrame() {
    Engine* e = Engine::currentOrNull();
    // With frameCount() at 41 a press is stamped 42, so keyDown answers true while the count is
    // 42.
    return e ? e->clock().frameCount() + 1 : 1;
}

std::uint64_t thisFrame() {
    Engine* e = Engine::currentOrNull();
    // 0 means no frame, and the queries refuse it: a button never pressed also carries stamp 0 and
    // would otherwise seem just pressed.
    return e ? e->clock().frameCount() : 0;
}

void down(ButtonState& b) {
    // Pressing a held button again keeps the first stamp, so it does not count as a new press.
    if (b.held) return;
    b.held = true;
    b.downFrame = stampFrame();
}
void up(ButtonState& b) {
    if (!b.held) return;
    b.held = false;
    b.upFrame = stampFrame();
}
ButtonState* mouse(int button) {
    return button >= 0 && static_cast<std::size_t>(button) < kMouseButtons ? &g_mouse[static_cast<std::size_t>(button)]
                                                                           : nullptr;
}
const ButtonState& keyState(Key k) { return g_keys[static_cast<std::size_t>(k)]; }

}  // namespace

// Single letters match in either case: "d" is 3 past "a", which gives Key::D. Longer names must
// match exactly.
Key keyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    }
    if (name == "Left") return Key::Left;
    if (name == "Right") return Key::Right;
    if (name == "Up") return Key::Up;
    if (name == "Down") return Key::Down;
    if (name == "Space") return Key::Space;
    if (name == "Escape") return Key::Escape;
    if (name == "Enter") return Key::Enter;
    if (name == "Shift") return Key::Shift;
    return Key::None;
}

bool Input::keyDown(Key k) { return k != Key::None && keyState(k).downFrame == thisFrame() && thisFrame() != 0; }
bool Input::anyKeyDown() {
    // Starts at 1 to pass over Key::None.
    for (std::size_t k = 1; k < g_keys.size(); ++k)
        if (g_keys[k].downFrame == thisFrame() && thisFrame() != 0) return true;
    return false;
}

namespace {
bool g_touchSeen = false;
}  // namespace
bool Input::touchSeen() { return g_touchSeen; }
void Input::noteTouch() { g_touchSeen = true; }

bool Input::key(Key k) { return k != Key::None && keyState(k).held; }
bool Input::keyUp(Key k) { return k != Key::None && keyState(k).upFrame == thisFrame() && thisFrame() != 0; }

bool Input::mouseDown(int button) {
    const ButtonState* b = mouse(button);
    return b && b->downFrame == thisFrame() && thisFrame() != 0;
}
bool Input::mouseHeld(int button) {
    const ButtonState* b = mouse(button);
    return b && b->held;
}

float Input::axisRaw(std::string_view axis) {
    float v = 0;
    if (axis == "Horizontal") {
        // Opposite sides cancel, so Left with D gives 0; both keys of one side still give only 1.
        if (key(Key::Left) || key(Key::A)) v -= 1;
        if (key(Key::Right) || key(Key::D)) v += 1;
    } else if (axis == "Vertical") {
        if (key(Key::Down) || key(Key::S)) v -= 1;
        if (key(Key::Up) || key(Key::W)) v += 1;
    }
    return v;
}

void Input::press(Key k) {
    if (k != Key::None && k != Key::Count) down(g_keys[static_cast<std::size_t>(k)]);
}
void Input::release(Key k) {
    if (k != Key::None && k != Key::Count) up(g_keys[static_cast<std::size_t>(k)]);
}
void Input::pressMouse(int button) {
    if (ButtonState* b = mouse(button)) down(*b);
}
void Input::releaseMouse(int button) {
    if (ButtonState* b = mouse(button)) up(*b);
}
void Input::releaseAll() {
    // Going through up() stamps whatever was held, so the next frame sees its release; the rest
    // keeps its old stamps.
    for (auto& k : g_keys) up(k);
    for (auto& m : g_mouse) up(m);
}

INK_STATIC_RESET(Input) {
    // Unlike releaseAll, this wipes the stamps too: no release is reported, and an old stamp
    // cannot match a later frame count.
    g_keys = {};
    g_mouse = {};
    g_touchSeen = false;
}

}  // namespace ink
