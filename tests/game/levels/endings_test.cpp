// A level ends once: on map 1 as shipped, whichever end comes first holds,
// and what follows (a death after a win, a clear or a boss's fall after a
// loss, a death after the time ran out) raises no second panel; the fight
// stops; the pause does nothing over a result; the developer key E
// completes only a level still running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/enemies/Enemy.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/levels/UI.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/PullOfDeath.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;

class Endings : public ink::test::SceneFixture {
protected:
    Endings() : SceneFixture(INK_CONTENT_DIR, /*dev=*/true) {}
    void SetUp() override {
        loadMapWithoutSpawners("map1");
        if (HasFatalFailure()) return;
        frames(5);
        // Points an earlier case's win left to spend hold the next start.
        if (LevelState::held()) UpgradeSystem::instance->AcceptChanges();
    }
    Enemy& spawn(float x, const char* kind = "Enemies/Enemy1") {
        Object& o = scene().instantiate(*engine().library().load<ink::Template>(kind), ink::Vec3{x, 0, 0}, {},
                                        scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        return *o.get<Enemy>();
    }
    void killPlayer() { EventSystem::TriggerEvent(EventKey::PlayerDestroy); }
    void runOutOfTime() {
        Map* map = Map::instance.get();
        map->timer.setMinute(0);
        map->timer.setSecond(0);
        map->timer.setMillisecond(1);
    }
    void pressKey(ink::Key k) {
        ink::Input::press(k);
        frames(1);
        ink::Input::release(k);
        frames(1);
    }
};

// Each: what ends the level first, what comes after, the one panel shown.
TEST_F(Endings, TheFirstEndHoldsAndWhatFollowsRaisesNothing) {
    struct Case {
        const char* name;
        std::function<void(Enemy&boss, Enemy&minion)> first, then;
        std::vector<std::string> panels;
        LevelOutcome outcome;
    } cases[] = {
        {"a boss falls, then a minion's blow lands",
         [&](Enemy& boss, Enemy&) { boss.Destroy({}); },
         [&](Enemy&, Enemy&) {
             frames(20);
             EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1e9f);
             killPlayer();
         },
         {"LevelCompleted"},
         LevelOutcome::Completed},
        {"the player falls, then the boss and the last enemy",
         [&](Enemy&, Enemy&) { killPlayer(); },
         [&](Enemy& boss, Enemy& minion) {
             boss.Destroy({});
             minion.Destroy({});
             seconds(0.5);
             EventSystem::TriggerEvent(EventKey::LevelCompleted);
         },
         {"GameOver"},
         LevelOutcome::GameOver},
        {"the time runs out, then the player falls",
         [&](Enemy&, Enemy&) {
             runOutOfTime();
             frames(2);
         },
         [&](Enemy&, Enemy&) {
             seconds(0.5);
             killPlayer();
         },
         {"TimeOver"},
         LevelOutcome::TimeOver},
        {"E completes a running level, then the player falls",
         [&](Enemy&, Enemy&) { pressKey(ink::Key::E); },
         [&](Enemy&, Enemy&) {
             killPlayer();
             pressKey(ink::Key::E);
         },
         {"LevelCompleted"},
         LevelOutcome::Completed},
        {"the player falls, then E",
         [&](Enemy&, Enemy&) { killPlayer(); },
         [&](Enemy&, Enemy&) {
             seconds(0.5);
             pressKey(ink::Key::E);
         },
         {"GameOver"},
         LevelOutcome::GameOver},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!firstCase) {
            SetUp();
            if (HasFatalFailure()) return;
        }
        firstCase = false;
        Enemy& boss = spawn(8, "Enemies/Enemy22Boss1");
        Enemy& minion = spawn(-6);
        ink::Ref<Enemy> minionRef = &minion;
        ASSERT_EQ(LevelState::ending(), LevelOutcome::Running);

        c.first(boss, minion);
        c.then(boss, minion);
        seconds(4);

        EXPECT_EQ(UI::resultPanels.value(), c.panels);
        EXPECT_EQ(Map::outcome.value(), c.outcome);
        const UI* ui = UI::instance.get();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->panelLevelCompleted->activeInHierarchy(), c.outcome == LevelOutcome::Completed);
        EXPECT_EQ(ui->panelGameOver->activeInHierarchy(), c.outcome != LevelOutcome::Completed);
        // No one touched the screen in these fights: the result replaces the
        // invitation to start and the choice of blood colour.
        const Object* hud = scene().find("HUD");
        ASSERT_NE(hud, nullptr);
        const Object* tracker = hud->findChild("Start Tracker");
        EXPECT_FALSE(tracker && tracker->activeInHierarchy()) << "\"touch the screen to fight\" under the result";
        EXPECT_FALSE(ui->btnColorBlood && ui->btnColorBlood->activeInHierarchy()) << "blood colour beside the result";
        if (Enemy* m = minionRef.get(); m && !m->isDead()) {
            EXPECT_TRUE(m->isAsleep()) << "the fight is over";
        }

        // Over a result, the pause stays shut, by key and by its button.
        pressKey(ink::Key::Escape);
        UI::instance->OnPause();
        frames(2);
        const Object* pause = ui->panelPause.get();
        ASSERT_NE(pause, nullptr);
        EXPECT_FALSE(pause->activeInHierarchy()) << "the pause opened over the result";
    }
}

// A finishing move that ends after the level was won wakes everyone; the
// enemies left stay down all the same.
TEST_F(Endings, EnemiesLeftStayDownWhenAFinishingMoveWakesEveryone) {
    Enemy& boss = spawn(8, "Enemies/Enemy22Boss1");
    Enemy& minion = spawn(-6);
    boss.Destroy({});
    frames(2);
    EXPECT_TRUE(minion.isAsleep());
    minion.WakeUp();
    frames(2);
    EXPECT_TRUE(minion.isAsleep());
}

// Once the level has ended, won or lost, the player's blade swinging on
// hurts no one left standing: the kills, coins and experience the result
// panel showed (and the store kept) are the level's last word. The same
// blow before the end does hurt, so the blade is one that can.
TEST_F(Endings, NoBlowLandsOnceTheLevelHasEnded) {
    Object* player = scene().find("Player");
    ASSERT_NE(player, nullptr);
    Weapon* blade = player->getInChildren<Weapon>();
    ASSERT_NE(blade, nullptr);
    ASSERT_TRUE(blade->object().compareTag("weapon"));
    blade->damage = 1000;
    const auto strike = [&](Enemy& e) {
        DamageHelper::ClearDamaged();
        ink::Collision c;
        c.object = &blade->object();
        c.contactCount = 1;
        c.contacts[0].point = ink::Vec2{e.transform().position().x - 0.4f, 1.5f};
        e.onCollisionEnter(c);
        frames(1);
    };

    const int killsBefore = PullOfDeath::DeathForAllTime.value();
    strike(spawn(-10));
    ASSERT_EQ(PullOfDeath::DeathForAllTime.value(), killsBefore + 1) << "the blade kills while the level runs";

    struct Case {
        const char* ending;
        std::function<void()> end;
    } cases[] = {
        {"a boss falls", [&] { spawn(8, "Enemies/Enemy22Boss1").Destroy({}); }},
        {"the player dies", [&] { killPlayer(); }},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        if (!firstCase) {
            SetUp();
            if (HasFatalFailure()) return;
            player = scene().find("Player");
            blade = player->getInChildren<Weapon>();
            blade->damage = 1000;
        }
        firstCase = false;
        ink::Ref<Enemy> left = &spawn(-6);
        c.end();
        frames(3);
        ASSERT_NE(LevelState::ending(), LevelOutcome::Running);
        const int kills = PullOfDeath::DeathForAllTime.value();
        const int coins = Map::coinsOnMap.value();
        for (int i = 0; i < 3 && left && !left->isDead(); ++i) strike(*left);
        seconds(1);
        EXPECT_TRUE(left && !left->isDead()) << "a blow after the end killed";
        EXPECT_EQ(PullOfDeath::DeathForAllTime.value(), kills);
        EXPECT_EQ(Map::coinsOnMap.value(), coins);
    }
}

}  // namespace
