// The pause panel of a map: fades in, stops the game 0.21 s later (the fade
// plays first), and offers resume, restart, the map list and, on the
// endless map, ending the run. Esc resumes as the resume button does.
//
// The game stops through the clock's pause hold rather than a written time
// scale of 0: slow motion or a finishing move that ends behind the open
// panel cannot start time again, and whatever pace was in force before the
// pause comes back when it is let go.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Image;
class Object;
}  // namespace ink

class PanelPause : public ink::Component {
public:
    using Operation = std::function<void()>;

    // Configured; the joystick and the attack button, when not configured,
    // are the HUD's objects "Joystick" and "Btn Attack".
    ink::Ref<ink::Image> holderButtons;
    ink::Ref<ink::Object> joystick;
    ink::Ref<ink::Object> btnAttack;
    ink::Ref<ink::Object> panelSettings;
    // Shown on the endless map only.
    ink::Ref<ink::Object> btnEndEndless;

    // The panel's own image, on activation.
    ink::Ref<ink::Image> mainPanel;
    // The pace when the panel opened.
    float oldTime = 1;
    float oldFixedTime = 0.02f;

    static constexpr float kDelay = 0.21f;
    static constexpr float kPanelAlpha = 0.63f;

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

    void Resume();
    void Restart();
    void LoadMenu();
    void EndEndless();
    void OpenSettings();
    ink::Routine Delay(Operation op);

    // True from the moment the game stands still until it is resumed.
    bool holdsPause() const { return holdsPause_; }

private:
    void letGo();
    void closeUpWindow();
    bool closedUp_ = false;
    ink::RoutineHandle delay_;
    bool holdsPause_ = false;
    bool closing_ = false;
    std::uint64_t openedFrame_ = 0;
};
