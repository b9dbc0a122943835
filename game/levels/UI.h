// The controller of a map scene's overlay: turns the level's events into
// panels (level completed, game over, the endless end of run), opens the
// pause and blood-colour panels, shows the boss health bar, and starts the
// cooldown of the spell button whose attack the player casts.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Object;
class Template;
}  // namespace ink
class SpellButton;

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

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<UI> instance{};
        ink::Ref<SpellButton> Btn_Weapon_Spell{};
        ink::Ref<SpellButton> Btn_Spell1{};
        ink::Ref<SpellButton> Btn_Spell2{};
        int spellsCast{0};
        std::vector<std::string> resultPanels{};
    };
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // The buttons on the scene objects of these names, found when first run.
    static constexpr ink::SessionValue<&ScenePart::Btn_Weapon_Spell> Btn_Weapon_Spell{};
    static constexpr ink::SessionValue<&ScenePart::Btn_Spell1> Btn_Spell1{};
    static constexpr ink::SessionValue<&ScenePart::Btn_Spell2> Btn_Spell2{};
    // Casts of the three special attacks since the engine started (the run
    // summary), whether or not the scene has their buttons.
    static constexpr ink::SessionValue<&ScenePart::spellsCast> spellsCast{};
    // The level-ending panels shown in this scene, in order: "LevelCompleted",
    // "GameOver", "TimeOver", "EndlessOver" (the run summary).
    static constexpr ink::SessionValue<&ScenePart::resultPanels> resultPanels{};

    void onCreate() override;
    void onFirstRun() override;
    // Esc pressed while a close-up hides the HUD opens the pause when the
    // HUD is back; the blood-colour button waits behind a panel that holds
    // the map. Developer key E (only with --dev) ends any level as completed.
    void onFrame() override;

    // Opens the pause panel, except once the level has ended: its result
    // panel is up, or about to be, and play is over.
    void OnPause();
    void ShowPanelLevelCompleted();
    void ShowPanelChangeColorBlood();
    void ShowPanelEndlessLevelOver();
    static void ShowBossHealthbar();
    void GameOver(const std::string& message);
    void HideColorBloodButton();

    // By the cast's attack state: "Weapon_Spell" the weapon's spell,
    // "Spell2" and "Spell3" the two equipped spells; any other name, or a
    // button the scene lacks, does nothing.
    static void Coldown(const std::string& StateNamne);  // spelling kept: the game's own names
    // The same as an operation: the player asks for it by name.
    void coldownOperation(const std::string& stateName) { Coldown(stateName); }

private:
    ink::Ref<ink::Object> hud_;
    bool pauseAsked_ = false;
    bool fightStarted_ = false;
    bool bloodWaits_ = false;  // hidden behind a holding panel, to come back
    void clearStartScreen();
    // Shows a result panel once and notes it for the run summary.
    void showResult(ink::Object* panel, const char* name);
};
