// The game-over panel: the reason ("GAME OVER", "TIME OVER") and the
// buttons to restart the map or go back to the map list.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Text;
}

class PanelGameOver : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Text> txtGameOverMessage;

    // Opens the panel with the message.
    void Show(const std::string& message);
    void Restart();
    void LoadMaps();
};
