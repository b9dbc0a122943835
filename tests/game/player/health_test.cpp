// The player's health: damage through armor, the finishing-move shield,
// death and the game over after it, regeneration in real time, potions,
// the stored character values; and Stats for the enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"
#include "game/core/IDestroyable.h"
#include "game/player/PlayerDamageEffect.h"
#include "tests/game/player/FightScene.h"

using namespace ink;

namespace {

class Health : public fight::FightScene {
protected:
    void setHealth(float max, float current, float regen = 0, float armor = 0) {
        stats->healtPoint = max;
        stats->healthRegen = regen;
        stats->armor = armor;
        player->currentHealthPoints = current;
    }
};

TEST_F(Health, ArmorDividesTheDamage) {
    struct Case {
        float armor, damage, taken;
    };
    const Case cases[] = {{0, 27, 27}, {10, 27, 10}, {5, 18.5f, 10}, {0, 0, 0}};
    for (const Case& c : cases) {
        setHealth(100, 100, 0, c.armor);
        EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, c.damage);
        EXPECT_NEAR(100 - player->currentHealthPoints, c.taken, 1e-4) << "armor " << c.armor;
        EXPECT_NEAR(Stats::CalculationArmor(c.armor, c.damage), c.taken, 1e-4);
    }
    EXPECT_TRUE(ear->heard.empty());
}

TEST_F(Health, DuringAFinishingMoveDamageIsIgnoredButDeathIsStillRaised) {
    setHealth(100, 40);
    FinishingSystem::globalEpic = true;
    player->Damage(50);
    EXPECT_EQ(player->currentHealthPoints, 40);
    EXPECT_EQ(ear->count("PlayerDestroy"), 0);

    player->currentHealthPoints = 0;
    player->Damage(50);
    EXPECT_EQ(player->currentHealthPoints, 0);
    EXPECT_EQ(ear->count("PlayerDestroy"), 1);
}

TEST_F(Health, DeathSwapsTheControllerAndEndsTheGameOnceAfterThePause) {
    Map::lvlActive = true;
    setHealth(100, 10);
    player->Damage(30);
    EXPECT_TRUE(player->isDead());
    EXPECT_FALSE(Map::lvlActive);
    ASSERT_NE(anim->runtimeController(), nullptr);
    EXPECT_EQ(anim->runtimeController()->name(), "PlayerDeath");

    // Every later hit raises the death again; the fighter dies only once.
    player->Damage(5);
    player->Damage(5);
    EXPECT_EQ(ear->count("PlayerDestroy"), 3);

    seconds(1.4);
    EXPECT_EQ(ear->count("GameOver"), 0);
    seconds(0.2);
    const std::vector<std::string> end = {"PlayerDestroy", "PlayerDestroy", "PlayerDestroy", "GameOver GAME OVER",
                                          "GameOver"};
    EXPECT_EQ(ear->heard, end);
    seconds(2);
    EXPECT_EQ(ear->count("GameOver"), 1);
}

TEST_F(Health, RegenerationTicksInRealTimeAndNeverFillsTheLastFraction) {
    // The routine takes its step (regen / 10) when it starts; restart it.
    stats->healthRegen = 5;
    playerObj->setActive(false);
    playerObj->setActive(true);
    player->onFirstRun();
    setHealth(100, 50, 5);
    ear->regen.clear();

    clock().holdPause();  // regeneration runs on behind the pause
    engine().runFrames(61);
    clock().releasePause();
    // Ten steps of 0.5 in a second, give or take the frame each wait ends on.
    EXPECT_GE(player->currentHealthPoints, 53.9f);
    EXPECT_LE(player->currentHealthPoints, 55.01f);
    ASSERT_FALSE(ear->regen.empty());
    EXPECT_FLOAT_EQ(ear->regen.front(), -0.5f);

    player->currentHealthPoints = 99.8f;
    engine().runFrames(30);
    EXPECT_FLOAT_EQ(player->currentHealthPoints, 99.8f) << "a step past the maximum is not taken";
}

TEST_F(Health, PotionHealsUpToTheMaximumAndReportsWhatItGave) {
    setHealth(100, 80);
    player->AddHp(50);
    EXPECT_EQ(player->currentHealthPoints, 100);
    ASSERT_FALSE(ear->regen.empty());
    EXPECT_FLOAT_EQ(ear->regen.back(), -20);
}

// The hit effect plays on a controller of its own: the figure's fight
// animation goes on, and death, which swaps the figure's controller, leaves
// the effect working and the log clean.
TEST_F(Health, ADamageOnThePlayerFlashesItsOwnEffect) {
    Object* effect = playerObj->findChild("DamageEffect");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->get<PlayerDamageEffect>(), nullptr);
    Animator* own = effect->get<Animator>();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, anim);
    Object* flash = effect->findChild("Flash");
    for (int life = 0; life < 2; ++life) {
        EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, life == 0 ? 1 : 500);
        frames(2);
        EXPECT_TRUE(flash->activeSelf()) << "hit " << life;
        EXPECT_EQ(anim->currentStateName(), life == 0 ? "Idle" : "Death") << "the figure's own animation goes on";
        seconds(0.4);
        EXPECT_FALSE(flash->activeSelf());
    }
    EXPECT_EQ(log.errors(), 0u);
}

// An obvious fault mended: regeneration and potions used to fill the bar of
// a dead player again behind the game-over panel.
TEST_F(Health, TheDeadStayAtZero) {
    setHealth(100, 10, /*regen=*/5);
    player->Damage(30);
    ASSERT_TRUE(player->isDead());
    EXPECT_EQ(player->currentHealthPoints, 0) << "not below 0 either";
    ear->regen.clear();
    seconds(3);
    player->AddHp(50);
    EXPECT_EQ(player->currentHealthPoints, 0);
    EXPECT_TRUE(ear->regen.empty());
}

// What a blow leaves, and whether it kills: the player and an enemy agree,
// and a float crumb of health is no health.
struct LeftOver {
    float left;
    bool dead;
};
const LeftOver kLeftOvers[] = {{0, true}, {1.49e-8f, true}, {-3, true}, {5e-5f, true}, {0.01f, false}, {1, false}};

TEST_F(Health, ACrumbOfHealthLeftIsDeath) {
    for (const LeftOver& c : kLeftOvers) {
        SCOPED_TRACE(c.left);
        ear->heard.clear();
        // A blow of nothing on what the blows before left.
        setHealth(100, std::max(0.0f, c.left));
        player->Damage(0);
        EXPECT_EQ(ear->count("PlayerDestroy") > 0, c.dead);
    }
}

// The stored character values replace the template's when the store has them.
class StoredValues : public test::SceneFixture {};

TEST_F(StoredValues, ComeFromTheStoreAtCreation) {
    auto owned = std::make_unique<MemoryStore>();
    MemoryStore* store = owned.get();
    engine().addModule(std::make_unique<StoreModule>(std::move(owned)));
    store->setInt("hp", 150);
    store->setFloat("armor", 3);
    loadSceneJson(fight::kScene);
    auto* stats = scene().find("Player")->get<Stats>();
    auto* player = scene().find("Player")->get<Player>();
    EXPECT_EQ(stats->healtPoint, 150);
    EXPECT_EQ(stats->armor, 3);
    EXPECT_EQ(stats->healthRegen, 1) << "no key: the template's value stays";
    frames(1);
    EXPECT_EQ(player->currentHealthPoints, 150);
}

// An enemy stand-in that records how it was killed.
class Dummy : public Component, public IDestroyable {
public:
    int deaths = 0;
    Vec3 direction{1, 1, 1};
    void Destroy(Vec3 d) override {
        ++deaths;
        direction = d;
    }
};

class EnemyStats : public test::SceneFixture {};

TEST_F(EnemyStats, OnDamageKillsAtZeroAndNotBefore) {
    loadSceneJson(R"({"objects": []})");
    Object& o = scene().createObject("Enemy");
    auto& s = o.add<Stats>();
    auto& d = o.add<Dummy>();
    s.healtPoint = 10;
    s.OnDamage(9.5f);
    EXPECT_EQ(d.deaths, 0);
    s.OnDamage(0.5f);
    EXPECT_EQ(d.deaths, 1);
    EXPECT_EQ(d.direction, Vec3(0, 0, 0));

    for (const LeftOver& c : kLeftOvers) {
        SCOPED_TRACE(c.left);
        d.deaths = 0;
        s.healtPoint = c.left;
        s.OnDamage(0);
        EXPECT_EQ(d.deaths > 0, c.dead);
    }

    Object& bare = scene().createObject("Crate");
    auto& b = bare.add<Stats>();
    b.healtPoint = 1;
    b.OnDamage(5);  // nothing to destroy: a log line, no crash
    EXPECT_LT(b.healtPoint, 0);
}

}  // namespace
