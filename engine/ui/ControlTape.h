// The presses, drags and releases that reach the on-screen controls, taped
// so a run can be played again exactly. Taped at the controls, not at the
// devices: a key, the mouse and a finger that press the same control tape
// the same event, and a replay needs no keyboard, mouse or window.
//
// Every delivery to a control goes through `deliver`. An event is stamped
// with the frame count and its place in the frame: between frames (where
// the window's events arrive; after frame N, stamped N) or after the n-th
// `mark` of frame N (a component that presses controls from its frame call
// marks first), so a replay hands it over at the same point of the same
// frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Pointer.h"

namespace ink {

class Object;

struct ControlEvent {
    enum class Kind : std::uint8_t { Down, Drag, Up };
    // The place in the frame of an event that came between frames.
    static constexpr int kBetweenFrames = 0;

    std::uint64_t frame = 0;  // the clock's frame count when it came
    int slot = kBetweenFrames;
    Kind kind = Kind::Down;
    // The control's path from its scene root, "HUD/Canvas/Joystick".
    std::string control;
    int pointerId = 0;
    // Screen pixels, as the control got them, with the canvas fit of that
    // moment: a replay puts the same fit back, so a control that measures
    // a drag against its size gets the same numbers to the bit, whatever
    // window (or none) the replay has.
    Vec2 position;
    Vec2 pressPosition;
    float canvasScale = 1;
    Vec2 canvasSize;
};

class ControlTape {
public:
    // Hands `e` to the control's handler (the component `handler` is on
    // `control`'s object or an ancestor's) and tapes it while recording.
    static void deliver(ControlEvent::Kind kind, PointerHandler& handler, const PointerEvent& e);

    // Events go to `sink` until stopped; the caller owns it.
    static void record(std::vector<ControlEvent>* sink);
    // Plays `events` (in taped order) instead of taking new ones.
    static void play(std::vector<ControlEvent> events);
    static void stop();
    static bool playing();
    // Events the replay could not hand over: the control was not there.
    static int missed();
    // Presses handed to controls since the engine started, live or from a
    // replay: whoever waits for the player's first touch reads this, never
    // the devices, so a replay sees the same first touch.
    static std::uint64_t presses();

    // Between frames: hands over what came before this frame.
    static void betweenFrames();
    // Inside a frame, before a component presses controls.
    static void mark();

    static std::string pathOf(const Object& o);
    static Object* findPath(const std::string& path);
};

}  // namespace ink
