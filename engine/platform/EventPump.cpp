/*
 * Drains SDL's event queue and turns what it finds into calls on Input, the engine or the
 * WindowEvents listener. pump() is the way in: keys pass through keyOf, mouse points through
 * toScreen, and fingers through fingerSlot, which swaps SDL's id for a small index. Positions are
 * worked out in picture pixels from pictureSize(), the same size a resize reports. The finger
 * table outlives a call, because a touch can span many frames.
 */
#include "engine/platform/EventPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"

namespace ink {
namespace {

constexpr std::int64_t kFreeSlot = -1;

// The arithmetic needs Key's letters and digits to stay in unbroken order, as SDL's codes are:
// SDLK_c is 2 past SDLK_a, which gives Key::C. A key without a mapping becomes Key::None, which
// Input::press and Input::release ignore.
Key keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    // A phone's back key is the keyboard's Escape.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    default: return Key::None;
    }
}

}  // namespace

// A finger keeps its slot until it lifts, and a freed slot is used again before the table grows.
// With fingers in slots 0 and 1, lifting the first and touching again gives 0, while the other
// stays 1.
int EventPump::fingerSlot(std::int64_t id, bool add) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == id) return static_cast<int>(i);
    // Not -1, which is the mouse's pointer id.
    if (!add) return -2;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == kFreeSlot) {
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    fingers_.push_back(id);
    return static_cast<int>(fingers_.size() - 1);
}

// The drawing's output size, which differs from the window's size on
// high-density screens.
Vec2 EventPump::pictureSize() const {
    SDL_Window* window = SDL_GetWindowFromID(windowId_);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    int pw = 0, ph = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
    else if (window)
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return {static_cast<float>(pw), static_cast<float>(ph)};
}

// Window coordinates to picture pixels, origin bottom-left (the interface's
// convention).
Vec2 EventPump::toScreen(float wx, float wy) const {
    // Starting at 1, with the max below, keeps the divisions off zero when the window is gone.
    int ww = 1, wh = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId_)) SDL_GetWindowSize(window, &ww, &wh);
    const Vec2 picture = pictureSize();
    const float sx = picture.x / static_cast<float>(std::max(ww, 1));
    const float sy = picture.y / static_cast<float>(std::max(wh, 1));
    // In an 800x600 window with a 1600x1200 picture, (100, 50) becomes (200, 1100).
    return {wx * sx, picture.y - wy * sy};
}

bool EventPump::pump(WindowEvents& events) {
    if (windowId_ == 0) return true;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        // Only the result changes; the loop goes on, so events queued behind the request are still
        // delivered.
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                const bool focused = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (!focused) {
                    // Keys and fingers that go up while another window has
                    // focus are never reported: let go of them now.
                    Input::releaseAll();
                    events.pointersCancelled();
                    // A later move or lift of a finger that was down before now finds no slot and
                    // is dropped.
                    std::fill(fingers_.begin(), fingers_.end(), kFreeSlot);
                }
                if (Engine* e = Engine::currentOrNull()) e->notifyFocus(focused);
            }
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.pictureResized(pictureSize());
            break;
        case SDL_KEYDOWN:
            // Without this check, a key let go by a focus change could be pressed again by its own
            // repeats.
            if (!ev.key.repeat) Input::press(keyOf(ev.key.keysym.sym));
            break;
        case SDL_KEYUP: Input::release(keyOf(ev.key.keysym.sym)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can report a touch as a mouse event too, under this id; the finger cases below
            // already handle it.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            const Vec2 p = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                Input::pressMouse(button);
                if (button == 0) events.pointerDown(p, -1);
            } else {
                Input::releaseMouse(button);
                if (button == 0) events.pointerUp(p, -1);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
                events.pointerMove(toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), -1);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 size = pictureSize();
            // SDL gives fractions of the window from its top-left: (0.25, 0.25) in a 1600x1200
            // picture becomes (400, 900).
            const Vec2 p{ev.tfinger.x * size.x, (1 - ev.tfinger.y) * size.y};
            const int slot = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (ev.type == SDL_FINGERDOWN) {
                Input::noteTouch();
                // Slot 0 doubles as the left mouse button, so code that reads only the mouse also
                // answers to touch.
                if (slot == 0) Input::pressMouse(0);
                events.pointerDown(p, slot);
            } else if (ev.type == SDL_FINGERMOTION) {
                events.pointerMove(p, slot);
            } else {
                if (slot == 0) Input::releaseMouse(0);
                events.pointerUp(p, slot);
                fingers_[static_cast<std::size_t>(slot)] = kFreeSlot;
            }
            break;
        }
        default: break;
        }
    }
    return open;
}

}  // namespace ink
