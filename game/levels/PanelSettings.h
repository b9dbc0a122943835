// The settings screen, the same in the menu and over the pause panel: the
// volume (its slider saves and applies each change), the blood colour, the
// language and the comfort choices (gore, camera shake, which hand holds
// the joystick). Opened by its owner; closes itself.
#pragma once

#include "engine/scene/Component.h"

namespace ink {
class Template;
}

class PanelSettings : public ink::Component {
public:
    // Configured: the blood-colour panel, opened over the settings.
    ink::Template* panelChangeColorBlood = nullptr;
    // Configured: the layout mode for the on-screen controls.
    ink::Template* panelControlsLayout = nullptr;

    void Close();
    void OpenPanelChangeColorBlood();
    // The language button: the next language the game ships, kept as the
    // player's choice; every label on screen changes at once.
    void NextLanguage();
    // The comfort buttons: each steps its choice on (round to the first),
    // stores it and applies it at once; the button names the choice.
    void NextGore();
    void NextShake();
    void SwitchHand();
    // Opens the layout mode over the HUD, hiding the settings until Done.
    void MoveControls();

    void onActivate() override;

private:
    void showComfort();
};
