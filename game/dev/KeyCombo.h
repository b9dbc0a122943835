// Detects a sequence of inputs entered quickly one after another (a
// developer's key code). The owner calls Check() every frame. Works only
// with --dev; without it Check() is always false.
//
// Entries: "down" and "up" are the raw vertical axis at -1 and 1 (held, not
// pressed: a held arrow takes two equal entries in two frames); "left" tests
// the vertical axis at -1 as well, the same test as "down", as the codes in
// use were written against it; "right" is the primary mouse button going
// down; any other entry is the button of that name going down (a key by its
// name, or "Jump", "Submit", "Cancel").
#pragma once

#include <string>
#include <vector>

class KeyCombo {
public:
    std::vector<std::string> buttons;
    int currentIndex = 0;
    // Seconds of game time allowed from one accepted entry to the next.
    float allowedTimeBetweenButtons = 0.4f;
    float timeLastButtonPressed = 0;

    explicit KeyCombo(std::vector<std::string> b);

    // True in the frame the whole sequence has been entered.
    bool Check();

private:
    static bool accepted(const std::string& entry);
};
