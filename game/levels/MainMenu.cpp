/*
 * Runs the menu by firing triggers on one animator, whose current state in turn decides what Back
 * and a key press do. First run sets the starting screen, prepares the function that shows the
 * loading panel, starts the play-time stamp and fills in the promotion buttons. Loading a map
 * checks the build first, then covers the menu, then asks the engine for the scene. Play time is
 * counted in minutes from a stamp renewed whenever the game regains focus.
 */
#include "game/levels/MainMenu.h"

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/WebPage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/effects/AnimationsLauncher.h"
#include "game/save/SaveController.h"

INK_COMPONENT(MainMenu) {
    c.field("panelChangeColorBlood", &MainMenu::panelChangeColorBlood);
    c.field("panelLoading", &MainMenu::panelLoading);
    c.field("animator", &MainMenu::animator);
    c.field("canvas", &MainMenu::canvas);
    c.field("animationsLauncher", &MainMenu::animationsLauncher);
    c.field("panelSettings", &MainMenu::panelSettings);
    c.field("promotionAddresses", &MainMenu::promotionAddresses);
    c.field("promotionTitles", &MainMenu::promotionTitles);
    c.op("ChangeState", &MainMenu::ChangeState);
    c.op("Back", &MainMenu::Back);
    c.op("OpenPanelChangeColorBlood", &MainMenu::OpenPanelChangeColorBlood);
    c.op("LoadEndless", &MainMenu::LoadEndless);
    c.op("Quit", &MainMenu::Quit);
    c.op("OpenSettings", &MainMenu::OpenSettings);
    c.op("OpenPromotion1", &MainMenu::OpenPromotion1);
    c.op("OpenPromotion2", &MainMenu::OpenPromotion2);
    c.op("OpenPromotion3", &MainMenu::OpenPromotion3);
    c.op("OpenPromotion4", &MainMenu::OpenPromotion4);
}

void MainMenu::onFirstRun() {
    hashShop = ink::Animator::stringToHash("Shop");
    hashMaps = ink::Animator::stringToHash("Maps");
    hashShopToMaps = ink::Animator::stringToHash("Shop To Maps");
    // Filled when another scene wants the menu opened at a certain screen, as
    // LevelCompleted::LoadMaps does. The intro is then switched off so that it does not play over
    // that screen.
    if (!startState.empty()) {
        ChangeState(startState);
        if (AnimationsLauncher* launcher = animationsLauncher.get()) launcher->DisableIntro();
    }
    if (ink::Object* panel = panelLoading.get()) panel->setActive(false);
    // The function captures its own copy of the reference and not this menu, so it does not depend
    // on the menu object, and does nothing once the panel is gone.
    const ink::Ref<ink::Object> panel = panelLoading;
    showLoadingPanel = [panel] {
        if (ink::Object* p = panel.get()) p->setActive(true);
    };
    SetTimeStartGame();
    showPromotions();
}

// Without a canvas or its "Main Screen" nothing is touched. The caption above the buttons is shown
// only if at least one of them is.
void MainMenu::showPromotions() {
    ink::Object* screen = canvas.get() ? canvas->findChild("Main Screen") : nullptr;
    if (!screen) return;
    bool any = false;
    for (int i = 0; i < kPromotions; ++i) {
        // Button names count from 1 and the lists from 0: "Btn Promotion 1" takes address and
        // title 0.
        ink::Object* button = screen->findChild("Btn Promotion " + std::to_string(i + 1));
        if (!button) continue;
        const auto at = static_cast<std::size_t>(i);
        const bool shown = at < promotionAddresses.size() && !promotionAddresses[at].empty();
        button->setActive(shown);
        any = any || shown;
        // The address alone decides whether a button shows; one with no title in the list keeps
        // the text it was authored with.
        if (!shown || at >= promotionTitles.size()) continue;
        if (ink::Text* title = button->getInChildren<ink::Text>(/*includeInactive=*/true))
            title->setWords([key = promotionTitles[at]] { return ink::strings::text(key); });
    }
    if (ink::Object* caption = screen->findChild("More Games Caption")) caption->setActive(any);
}

void MainMenu::onFrame() {
    // "Tap to start" is passed by any key as by a tap.
    ink::Animator* a = animator.get();
    // Keys count only while the intro state is current; elsewhere in the menu this method does
    // nothing.
    if (!a || a->currentStateName() != "Intro" || !ink::Input::anyKeyDown()) return;
    if (AnimationsLauncher* intro = animationsLauncher.get())
        if (auto* button = intro->object().get<ink::Button>()) button->click();
}

// Coming back restarts the count, so time spent in the background is left out. With focus regained
// at minute 640, a reading at 650 gives 10.
void MainMenu::onFocus(bool focused) {
    if (focused) SetTimeStartGame();
}

// The text is used as a trigger's name, so it has to match a trigger in the animator, not merely
// one of its states.
void MainMenu::ChangeState(const std::string& state) {
    if (ink::Animator* a = animator.get()) a->setTrigger(state);
}

// Goes one screen back: from the shop to the maps, from the maps to the main screen. "Shop To
// Maps" is treated as the maps already, so a second Back during that state goes on to the main
// screen. In other states nothing happens.
void MainMenu::Back() {
    ink::Animator* a = animator.get();
    if (!a) return;
    const std::string& state = a->currentStateName();
    if (state == "Shop")
        a->setTrigger("Shop->Maps");
    else if (state == "Shop To Maps" || state == "Maps")
        a->setTrigger("Menu");
}

void MainMenu::StartMap(const std::string& nameMap) {
    ink::Engine& engine = ink::Engine::current();
    // A button naming a map the build lacks leaves the menu usable rather
    // than covered by a loading panel that never goes.
    if (engine.buildIndexOf(nameMap) < 0) {
        ink::log::error("Нет Карты: " + nameMap);
        return;
    }
    // The function is empty until onFirstRun has made it, hence the test. The panel goes up before
    // the load is asked for, so it covers the menu meanwhile.
    if (showLoadingPanel) showLoadingPanel();
    engine.loadScene(nameMap);
}

void MainMenu::OpenPanelChangeColorBlood() {
    // On the menu's canvas, after its screens: drawn over them and taking
    // their presses, as a panel of the canvas.
    if (!panelChangeColorBlood) return;
    // Without a canvas the panel is put under the menu's own object. Each call creates another
    // instance.
    ink::Object* onto = canvas.get();
    ink::scene().instantiate(*panelChangeColorBlood, onto ? onto : &object());
}

void MainMenu::LoadEndless() {
    ink::Engine& engine = ink::Engine::current();
    // The same order as in StartMap: a build without the endless map leaves the menu uncovered and
    // usable.
    if (engine.buildIndexOf("Map Endless") < 0) {
        ink::log::info("Нет Карты");
        return;
    }
    if (showLoadingPanel) showLoadingPanel();
    engine.loadScene("Map Endless");
}

void MainMenu::Quit() { ink::Engine::current().requestQuit(); }

void MainMenu::OpenSettings() {
    if (ink::Object* p = panelSettings.get()) p->setActive(true);
}

// Applies the same condition as showPromotions, with the index counted from 0, so an entry without
// an address opens nothing.
void MainMenu::openPromotion(std::size_t index) {
    if (index < promotionAddresses.size() && !promotionAddresses[index].empty())
        ink::openWebPage(promotionAddresses[index]);
}

void MainMenu::SetTimeStartGame() { timeStartGame = GetCurrentTime(); }

// Local wall-clock minutes, so the stamp matches the device's clock as the
// player reads it.
int MainMenu::GetCurrentTime() { return static_cast<int>(ink::localTimeMinutes()); }

// More than a reading: each call also adds the minutes to the saved play time. A stamp of 600 read
// at 612 returns 12 and saves 12 more.
int MainMenu::GetTimeInGame() {
    const int minutes = GetCurrentTime() - timeStartGame;
    SaveController::SaveTime(addHeld(SaveController::LoadTime(), minutes));
    return minutes;
}
