// Learning points carried over from an earlier map come back before the
// next map's fight, not over it: on map 1 as shipped, the level-up panel is
// up from the first frames, and while it waits for OK the level's clock
// stands (showing the map's time) and nobody walks in; OK starts the fight.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlTape.h"
#include "engine/ui/Text.h"
#include "game/core/LevelState.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/levels/StartGameTracker.h"
#include "game/levels/UI.h"
#include "game/spawning/Battleground.h"
#include "tests/support/SceneFixture.h"

namespace {

class CarriedPoints : public ink::test::SceneFixture {};

TEST_F(CarriedPoints, ThePanelComesFirstAndTheFightWaitsForOk) {
    ink::settings().setInt(UpgradeSystem::kWaitingKey, 3);
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
    frames(2);
    UpgradeSystem* panel = UpgradeSystem::instance.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shown()) << "the panel is up before the fight";
    EXPECT_EQ(panel->learningPoints, 3);
    ASSERT_TRUE(LevelState::held());

    const std::string clockBefore = Map::instance->timer.FormattedTime();
    // What the player sees round the panel: the time the map gives (not a
    // clock run out), and no blood-colour button stuck under its corner.
    ink::Object* clockLabel = engine().scene().find("TimerObject");
    ASSERT_NE(clockLabel, nullptr);
    EXPECT_EQ(clockLabel->get<ink::Text>()->text, "01:30");
    ASSERT_NE(UI::instance.get(), nullptr);
    ink::Object* blood = UI::instance->btnColorBlood.get();
    ASSERT_NE(blood, nullptr);
    EXPECT_FALSE(blood->activeInHierarchy()) << "the blood-colour button shows under the panel";
    seconds(6);
    EXPECT_EQ(Map::instance->timer.FormattedTime(), clockBefore) << "the level's clock ran behind the panel";
    EXPECT_EQ(Battleground::liveCount(), 0) << "enemies walked in behind the panel";

    // A press on the panel while points are left (the OK greyed) is the
    // panel's: the fight's "touch the screen" start behind it stays.
    ink::Object* ok = engine().scene().find("BtnOk");
    ASSERT_NE(ok, nullptr);
    ink::Button* okButton = ok->get<ink::Button>();
    ASSERT_NE(okButton, nullptr);
    ink::ControlTape::deliver(ink::ControlEvent::Kind::Down, *okButton, {});
    ink::ControlTape::deliver(ink::ControlEvent::Kind::Up, *okButton, {});
    frames(2);
    EXPECT_NE(engine().scene().findFirst<StartGameTracker>(), nullptr) << "a press on the held panel started the fight";
    EXPECT_TRUE(LevelState::held());

    panel->AcceptChanges();
    EXPECT_FALSE(LevelState::held());
    frames(2);
    EXPECT_TRUE(blood->activeInHierarchy()) << "the choice before the fight comes back with OK";
    seconds(6);
    EXPECT_NE(Map::instance->timer.FormattedTime(), clockBefore);
    EXPECT_GT(Battleground::liveCount(), 0) << "the fight starts after OK";
}

}  // namespace
