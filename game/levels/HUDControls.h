// The HUD's controls: wires the on-screen buttons to the operations they
// stand for, found by name on the player (or anywhere in the scene for the
// pause), and lets the desktop keyboard press those same controls, so keys
// and touches go through one path. Keys: A/D or Left/Right move the
// joystick's handle, W, Up or Space jump, J attacks while held, U is the
// air attack, 1, 2 and 3 the spells, H the potion, Esc pauses. Each control
// shows its key beneath it until the screen is first touched.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class HUDControls : public ink::Component {
public:
    // The joystick and the controls, by object name under the HUD.
    std::string joystick = "Joystick";

    void onFirstRun() override;
    void onFrame() override;
    void onDeactivate() override;

    // The joystick value the keyboard asks for this frame: -1, 0 or 1.
    static float keyboardAxis();

private:
    ink::Object* control(const std::string& name) const;
    void steer(float axis);
    void tap(const std::string& name);
    void hold(const std::string& name, bool down);

    void showKeys(bool shown);

    float steering_ = 0;
    bool attackHeld_ = false;
    // The controls' key captions, and whether they are shown.
    std::vector<ink::Ref<ink::Object>> keyCaptions_;
    bool keysShown_ = true;
};
