// The main menu's controller. Its screens (the intro, the main screen, the
// map list, the shop and the shop-to-maps turn) are states of one animation
// controller that its buttons drive by triggers. Its statics outlive the
// menu scene: the screen the next menu start opens, the action that shows
// the loading panel, and the start of the current play period.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Animator;
class Object;
class Template;
}  // namespace ink
class AnimationsLauncher;

class MainMenu : public ink::Component {
public:
    // Configured.
    ink::Template* panelChangeColorBlood = nullptr;
    ink::Ref<ink::Object> panelLoading;
    ink::Ref<ink::Animator> animator;
    // The canvas the menu's panels hang under.
    ink::Ref<ink::Object> canvas;
    ink::Ref<AnimationsLauncher> animationsLauncher;
    // The settings screen, opened over any menu screen.
    ink::Ref<ink::Object> panelSettings;
    // Store pages of the house's other games, one per promotion button, and
    // the keys of their titles. A button without an address is not shown,
    // nor "More Games" while none has one.
    std::vector<std::string> promotionAddresses;
    std::vector<std::string> promotionTitles;
    static constexpr int kPromotions = 4;

    // Hashes of the states "Shop", "Maps" and "Shop To Maps", when first run.
    int hashShop = 0;
    int hashMaps = 0;
    int hashShopToMaps = 0;

    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        std::string startState{};
        int timeStartGame{0};
    };
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        std::function<void()> showLoadingPanel{};
    };
    // The trigger the menu fires when it starts ("Maps" after a level);
    // empty at program start and never cleared.
    static constexpr ink::SessionValue<&ProgramPart::startState> startState{};
    // Shows the loading panel of the running menu; set when it first runs.
    static constexpr ink::SessionValue<&ScenePart::showLoadingPanel> showLoadingPanel{};
    // Minutes stamp of the start of the current play period.
    static constexpr ink::SessionValue<&ProgramPart::timeStartGame> timeStartGame{};

    void onFirstRun() override;
    void onFrame() override;
    void onFocus(bool focused) override;

    // Fires the trigger `state` on the screens' controller.
    void ChangeState(const std::string& state);
    // The back button: from the shop to the map list, from the map list to
    // the main screen; elsewhere nothing.
    void Back();
    // Shows the loading panel and loads the map.
    static void StartMap(const std::string& nameMap);
    void OpenPanelChangeColorBlood();
    void LoadEndless();
    void Quit();
    void OpenSettings();
    // The promotion buttons: the store page of promoted game 1 to 4.
    void OpenPromotion1() { openPromotion(0); }
    void OpenPromotion2() { openPromotion(1); }
    void OpenPromotion3() { openPromotion(2); }
    void OpenPromotion4() { openPromotion(3); }

    // Restarts the play-time measurement.
    static void SetTimeStartGame();
    // Minutes since the epoch, local time: a stamp that keeps growing over
    // New Year, unlike a day-of-year count.
    static int GetCurrentTime();
    // Adds the minutes played since the last start to the saved play time
    // and returns them.
    static int GetTimeInGame();

private:
    void openPromotion(std::size_t index);
    void showPromotions();
};
