// Keyboard and mouse state as the game reads it: keys pressed this frame,
// held, released this frame. The window feeds it from SDL events; tests
// inject presses directly. Nothing here knows of SDL.
#pragma once

#include <cstdint>
#include <string_view>

namespace ink {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Enter,
    Shift,
    Count
};

// "A", "Left", "Space", "1"...; Key::None for an unknown name.
Key keyFromName(std::string_view name);

class Input {
public:
    // Pressed during this frame.
    static bool keyDown(Key key);
    // Held now.
    static bool key(Key key);
    // Released during this frame.
    static bool keyUp(Key key);
    // The primary mouse button (or a finger) went down this frame.
    static bool mouseDown(int button = 0);
    static bool mouseHeld(int button = 0);
    // Some key was pressed during this frame.
    static bool anyKeyDown();
    // Whether a finger has touched the screen since the program started:
    // after that the player is taken to play by touch, not by keyboard.
    static bool touchSeen();
    static void noteTouch();
    // -1, 0 or 1 from the arrow keys and A/D (W/S): "Horizontal", "Vertical".
    static float axisRaw(std::string_view axis);

    // Feeding, between frames: a press counts for the next frame.
    static void press(Key key);
    static void release(Key key);
    static void pressMouse(int button = 0);
    static void releaseMouse(int button = 0);
    // Lets go of everything (focus lost, scene change in tests).
    static void releaseAll();
};

}  // namespace ink
