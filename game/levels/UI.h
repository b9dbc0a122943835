// The controller of a map scene's overlay: turns the level's events into
// panels (level completed, game over, the endless end of run), opens the
// pause and blood-colour panels, and shows the boss health bar.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class UI : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Object> panelPause;
    ink::Ref<ink::Object> panelLevelCompleted;
    ink::Ref<ink::Object> panelGameOver;
    ink::Template* panelChangeColorBlood = nullptr;
    ink::Ref<ink::Object> panelEndlessLevelOver;

    // Looked up: "btn Change Color Blood" when first run, "HUD/Healthbar
    // Boss" at creation.
    ink::Ref<ink::Object> btnColorBlood;
    ink::Ref<ink::Object> bossHealthbar;

    static ink::Ref<UI> instance;

    void onCreate() override;
    void onFirstRun() override;
    // Developer key E (only with --dev) ends any level as completed.
    void onFrame() override;

    void OnPause();
    void ShowPanelLevelCompleted();
    void ShowPanelChangeColorBlood();
    void ShowPanelEndlessLevelOver();
    static void ShowBossHealthbar();
    void GameOver(const std::string& message);
    void HideColorBloodButton();
};
