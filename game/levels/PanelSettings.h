// The settings screen, the same in the menu and over the pause panel: the
// volume (its slider saves and applies each change), the blood colour and
// the language. Opened by its owner; closes itself.
#pragma once

#include "engine/scene/Component.h"

namespace ink {
class Template;
}

class PanelSettings : public ink::Component {
public:
    // Configured: the blood-colour panel, opened over the settings.
    ink::Template* panelChangeColorBlood = nullptr;

    void Close();
    void OpenPanelChangeColorBlood();
    // The language button: the next language the game ships, kept as the
    // player's choice; every label on screen changes at once.
    void NextLanguage();
};
