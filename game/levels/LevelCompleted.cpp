/*
 * Opening the panel settles the run: the totals held before it are shown, the run's experience,
 * coins and map progress are added and saved as one store change, and the new totals are shown.
 * The order matters, because the first-clear flag, the old level and the old bar have to be read
 * before the tally changes them. The buttons are laid out last, since whether there is a next map
 * depends on what the tally has opened. Each button then counts towards the advertising and loads
 * a scene.
 */
#include "game/levels/LevelCompleted.h"

#include <functional>
#include <string>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Advertising.h"
#include "game/levels/MainMenu.h"
#include "game/levels/ManagerPanelMaps.h"
#include "game/levels/Map.h"
#include "game/save/SaveController.h"
#include "game/spawning/PullOfDeath.h"

INK_COMPONENT(LevelCompleted) {
    c.field("txtEarnedCoins", &LevelCompleted::txtEarnedCoins);
    c.field("txtEarnedFearter", &LevelCompleted::txtEarnedFearter);
    c.field("txtExperience", &LevelCompleted::txtExperience);
    c.field("txtDestroyedEnemies", &LevelCompleted::txtDestroyedEnemies);
    c.field("txtLevel", &LevelCompleted::txtLevel);
    c.field("txtProgress", &LevelCompleted::txtProgress);
    c.field("fillBarOrigin", &LevelCompleted::fillBarOrigin);
    c.field("fillBarNew", &LevelCompleted::fillBarNew);
    c.op("Restart", &LevelCompleted::Restart);
    c.field("btnNext", &LevelCompleted::btnNext);
    c.op("LoadMaps", &LevelCompleted::LoadMaps);
    c.op("LoadNext", &LevelCompleted::LoadNext);
}

namespace {
// These three helpers skip an empty reference, so a panel lacking one of the labels or bars still
// completes the tally.
void setWords(const ink::Ref<ink::Text>& label, std::function<std::string()> words) {
    if (ink::Text* t = label.get()) t->setWords(std::move(words));
}
void setText(const ink::Ref<ink::Text>& label, std::string text) {
    if (ink::Text* t = label.get()) t->text = std::move(text);
}
void setFill(const ink::Ref<ink::Image>& bar, float fill) {
    if (ink::Image* i = bar.get()) i->fillAmount = fill;
}
// The share of the current level already earned: 30 of 120 gives 0.25. Both numbers are cast, as
// integer division would give 0 until the level was full.
float expFill() {
    return (1.0f / static_cast<float>(UpgradeSystem::GetNeedExpToLevelUp())) * static_cast<float>(UpgradeSystem::exp);
}
}  // namespace

void LevelCompleted::onActivate() {
    const bool endless = Map::IsInfinity();
    // Whole coins only: 47 collected on the endless map pay 9. This figure is both shown and
    // saved.
    const int earnedCoins = endless ? Map::coinsOnMap / 5 : Map::coinsOnMap;
    setText(txtEarnedCoins, std::to_string(earnedCoins));
    if (txtEarnedFearter) setText(txtEarnedFearter, std::to_string(Map::fearterOnMap));

    // The endless map is no campaign map: its run must neither mark a map
    // completed nor collect the first-clear bonus left over from the last
    // campaign map played.
    const bool firstClear = !endless && !Map::isFinished;
    // Decided while isFinished still tells of earlier runs; it is set further down, after which
    // every clear would look like a repeat.
    const int bonus = firstClear ? Map::bonus_exp : 0;
    // The count is copied into the function, so the label keeps the number from the moment the
    // panel opened.
    setWords(txtDestroyedEnemies, [n = PullOfDeath::DeathForAllTime.value()] {
        return ink::strings::shown("Destroyed Enemies:") + " " + std::to_string(n);
    });
    setFill(fillBarOrigin, expFill());
    const int oldLevel = UpgradeSystem::level();
    // The experience, the levels it gives, the coins and the opened maps are
    // one tally, on disk whole or not at all.
    ink::StoreChange tally(ink::settings());
    if (!endless)
        // What this run earned, read as a gain: the level line and the bar
        // under it say where that leaves the player.
        setWords(txtExperience,
                 [n = bonus + Map::expOnMap] { return ink::strings::shown("Experience:") + " +" + std::to_string(n); });

    if (endless) {
        // AddExp adds the bonus while the map counts as not finished.
        const bool wasFinished = Map::isFinished;
        // Raised only around the call, then put back, so the flag of the last campaign map comes
        // through unchanged.
        Map::isFinished = true;
        UpgradeSystem::AddExp(Map::expOnMap);
        Map::isFinished = wasFinished;
    } else {
        // On a first clear isFinished is still false here, and AddExp adds the bonus by itself.
        // That is why only expOnMap is passed, and why the flag is set after this call and not
        // before.
        UpgradeSystem::AddExp(Map::expOnMap);
    }

    if (firstClear) {
        Map::isFinished = true;
        const Map* map = Map::instance.get();
        const int index = map ? map->GetMapIndex() : -1;
        // The sign is tested before the cast, since -1 as an unsigned number would be a huge
        // index.
        if (index >= 0 && static_cast<std::size_t>(index) < SaveController::completedMaps.size())
            SaveController::completedMaps[static_cast<std::size_t>(index)] = true;
    }
    SaveController::SaveCoins(addHeld(SaveController::LoadCoins(), earnedCoins));
    SaveController::SaveFearters(addHeld(SaveController::LoadFearters(), Map::fearterOnMap));
    setFill(fillBarNew, expFill());
    // After a level-up the old fill would be a share of the previous level's need, so only the new
    // bar is left to show progress within the new level.
    if (UpgradeSystem::level() != oldLevel) setFill(fillBarOrigin, 0);
    setWords(txtLevel,
             [lv = UpgradeSystem::level()] { return ink::strings::shown("Level:") + " " + std::to_string(lv); });
    // The bar's figures: the experience held towards the next level.
    setText(txtProgress,
            std::to_string(UpgradeSystem::exp) + " / " + std::to_string(UpgradeSystem::GetNeedExpToLevelUp()));
    // Comes before SaveData, so that a map opened now is in the save, and before nextMap below,
    // which reads the access list.
    if (Map* map = Map::instance.get()) map->OpenNextMap();
    const bool saved = SaveController::SaveData();
    // The commit stands first in the condition, so it is called whatever SaveData returned.
    if (!tally.commit() || !saved) ink::log::error("Итог уровня не сохранён");
    // An outcome already decided otherwise is kept.
    if (Map::outcome == LevelOutcome::Running) Map::outcome = LevelOutcome::Completed;

    // Three buttons across when the way on is open, else the two.
    ink::Button* next = btnNext.get();
    if (!next) return;
    const bool onward = !nextMap().empty();
    next->object().setActive(onward);
    ink::Object* row = next->object().parent();
    // Sets both position and width, so each of the two arrangements fully replaces the other. A
    // button missing from the row is skipped.
    const auto place = [row](const char* name, float x, float width) {
        ink::Object* b = row ? row->findChild(name) : nullptr;
        if (auto* rt = b ? b->get<ink::RectTransform>() : nullptr) {
            rt->anchoredPosition.x = x;
            rt->sizeDelta.x = width;
        }
    };
    // Three buttons 320 wide and 360 apart leave gaps of 40; two buttons 420 wide and 500 apart
    // leave a gap of 80.
    if (onward) {
        place("BtnRestart", -360, 320);
        place("BtnMaps", 0, 320);
        place("BtnNext", 360, 320);
    } else {
        place("BtnRestart", -250, 420);
        place("BtnMaps", 250, 420);
    }
}

// The next map has to exist in the access list, be open, and have its scene in the build. With no
// map at hand next is -1, and an index of -1 makes it 0; both are turned away by the first test.
// Map 3 looks at entry 4.
std::string LevelCompleted::nextMap() {
    if (Map::IsInfinity()) return "";
    const Map* map = Map::instance.get();
    const int next = map ? map->GetMapIndex() + 1 : -1;
    if (next <= 0 || static_cast<std::size_t>(next) >= SaveController::accessToMaps.size() ||
        !SaveController::accessToMaps[static_cast<std::size_t>(next)])
        return "";
    const std::string scene = ManagerPanelMaps::sceneNameOf(next);
    return ink::Engine::current().buildIndexOf(scene) >= 0 ? scene : "";
}

void LevelCompleted::LoadNext() {
    const std::string scene = nextMap();
    // Asked again at the click, so the button loads nothing if there is no way on.
    if (scene.empty()) return;
    // Leaving the level for another counts as leaving it for the map list.
    Advertising::countSession += 1;
    if (Advertising::countSession > 1) Advertising::ShowAds();
    ink::Engine::current().loadScene(scene);
}

void LevelCompleted::Restart() {
    Advertising::countSession += 1;
    // The three buttons share one counter, but a restart calls for an advertisement only when it
    // passes 2, while the ways out of the level do so when it passes 1.
    if (Advertising::countSession > 2) Advertising::ShowAds();
    ink::Engine& engine = ink::Engine::current();
    engine.loadScene(engine.scene().buildIndex());
}

void LevelCompleted::LoadMaps() {
    Advertising::countSession += 1;
    if (Advertising::countSession > 1) Advertising::ShowAds();
    ink::Engine::current().loadScene("Menu");
    // MainMenu::onFirstRun hands a non-empty startState to its animator as a trigger, which brings
    // the player to the map list without the intro.
    MainMenu::startState = "Maps";
}
