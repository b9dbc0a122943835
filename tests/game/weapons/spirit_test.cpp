// The soul on the shipped "Soul" template: it flies to the player's melee
// weapon at 11 m/s along its path, ending where the weapon is by then,
// fades, hides, and is free in its pool for the next kill; on a shipped map
// every kill of a run shows one, past the pool's four copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/core/PoolObjects.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/spawning/PullOfDeath.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/Spirit.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::distance;
using ink::Object;
using ink::Vec3;

// Souls are pooled under the pool object and stay there: Spawn never moves
// them elsewhere.
std::vector<Object*> soulCopies(ink::Scene& scene) {
    std::vector<Object*> out;
    Object* pool = scene.find("PoolObjects");
    for (std::size_t i = 0; pool && i < pool->childCount(); ++i)
        if (pool->child(i)->get<Spirit>()) out.push_back(pool->child(i));
    return out;
}

class SoulFlight : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(ink::test::MapScene{.player = true}.json());
        frames(2);
        soul = asset<ink::Template>("Soul");
        ColdWeapon* w = scene().findFirst<ColdWeapon>();
        ASSERT_TRUE(soul && w);
        weapon = &w->object();
    }
    ink::Template* soul = nullptr;
    Object* weapon = nullptr;
};

struct Flight {
    const char* what;
    float away;      // metres right of the weapon where the soul starts
    float moveAt;    // seconds into the flight when the player steps aside; < 0: never
    float arriveLo;  // seconds
    float arriveHi;
};

TEST_F(SoulFlight, ReachesTheWeaponWhereverItIsThenFadesAndIsFreeAgain) {
    const Flight flights[] = {
        {"22 m away arrives in about 2 s", 22, -1, 1.9f, 2.1f},
        {"11 m away arrives in about 1 s", 11, -1, 0.9f, 1.1f},
        {"the weapon moves midway: the soul ends on it", 22, 1.0f, 1.8f, 2.3f},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.what);
        Object* copy = PoolObjects::Spawn(soul, weapon->transform().position() + Vec3{f.away, 0, 0});
        ASSERT_NE(copy, nullptr);
        const auto* glow = copy->getInChildren<ink::ShapeRenderer>();
        ASSERT_NE(glow, nullptr);
        EXPECT_FLOAT_EQ(glow->color.a, 1.0f);

        double arrived = -1, elapsed = 0;
        float alphaAtHide = 1;
        Vec3 lastSeen{};
        Object* player = scene().findWithTag("Player");
        while (copy->activeSelf() && elapsed < 5) {
            if (f.moveAt >= 0 && elapsed < f.moveAt && elapsed + 1.0 / 60 >= f.moveAt)
                player->transform().translate({-5, 0, 0});
            alphaAtHide = glow->color.a;
            frames(1);
            elapsed += 1.0 / 60;
            if (!copy->activeSelf()) break;
            lastSeen = copy->transform().position();
            if (arrived < 0 && distance(lastSeen, weapon->transform().position()) < 0.3f) arrived = elapsed;
        }
        EXPECT_GE(arrived, f.arriveLo);
        EXPECT_LE(arrived, f.arriveHi);
        EXPECT_NEAR(distance(lastSeen, weapon->transform().position()), 0, 0.05f);
        // It hides a moment after arriving, faded out.
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_LE(elapsed - arrived, 0.5);
        EXPECT_LT(alphaAtHide, 0.3f);
        EXPECT_EQ(copy->parent(), scene().find("PoolObjects"));
    }
    EXPECT_EQ(log.errors(), 0u);
}

// The same copy taken again right after it hid gets a whole new flight:
// nothing left over from its last arrival cuts it short, and it is bright.
TEST_F(SoulFlight, ACopyTakenAgainRightAfterHidingFliesItsWholeWay) {
    const std::vector<Object*> copies = soulCopies(scene());
    ASSERT_FALSE(copies.empty());
    Object* first = PoolObjects::Spawn(soul, weapon->transform().position() + Vec3{1, 0, 0});
    ASSERT_EQ(first, copies.front());
    for (int i = 0; i < 120 && first->activeSelf(); ++i) frames(1);
    ASSERT_FALSE(first->activeSelf());

    Object* again = PoolObjects::Spawn(soul, weapon->transform().position() + Vec3{22, 0, 0});
    ASSERT_EQ(again, first);
    EXPECT_FLOAT_EQ(again->getInChildren<ink::ShapeRenderer>()->color.a, 1.0f);
    seconds(1.0);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_GT(distance(again->transform().position(), weapon->transform().position()), 5.0f);
}

// Without a melee weapon in the scene the soul has nowhere to go: it frees
// its copy at once instead of hanging where the enemy fell.
TEST(SoulWithoutWeapon, FreesItsCopyAtOnce) {
    ink::log::setQuiet(true);
    ink::Engine engine(ink::test::testConfig());
    ASSERT_EQ(ink::test::loadScene(engine, ink::test::MapScene{}.json()), "");
    engine.runFrames(2);
    Object* copy = PoolObjects::Spawn(engine.library().load<ink::Template>("Soul"), {3, 0, 0});
    ASSERT_NE(copy, nullptr);
    engine.runFrames(2);
    EXPECT_FALSE(copy->activeSelf());
}

// The bot clears the shipped first map: five kills against a pool of four
// souls. Each kill shows a soul, each soul ends on the weapon and goes back.
TEST(SoulsOnAShippedMap, EveryKillOfARunShowsASoulThatEndsOnTheWeapon) {
    ink::log::setQuiet(true);
    ink::Engine engine(ink::test::testConfig());
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("map1", &error)) << error;
    ASSERT_TRUE(Bot::attach(engine.scene()));
    engine.runFrames(1);
    const std::vector<Object*> copies = soulCopies(engine.scene());
    ASSERT_EQ(copies.size(), 4u);
    const Object* weapon = &engine.scene().findFirst<ColdWeapon>()->object();

    // A soul places itself on the weapon as it stands at the soul's turn in
    // the frame: the weapon where the frame began, give or take the
    // player's own step. Later in the frame a swing may carry the hand a
    // metre on, so the frame's end is no measure.
    std::vector<bool> was(copies.size(), false);
    std::vector<float> offWeapon(copies.size());
    int shown = 0, endedOnWeapon = 0, endedElsewhere = 0;
    const auto step = [&] {
        const Vec3 weaponBefore = weapon->transform().position();
        engine.runFrames(1);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const bool now = copies[i]->activeSelf();
            if (now && !was[i]) ++shown;
            if (!now && was[i]) ++(offWeapon[i] < 0.5f ? endedOnWeapon : endedElsewhere);
            if (now) offWeapon[i] = distance(copies[i]->transform().position(), weaponBefore);
            was[i] = now;
        }
    };
    for (int i = 0; i < 60 * 90 && Map::outcome == LevelOutcome::Running; ++i) step();
    ASSERT_EQ(Map::outcome, LevelOutcome::Completed);
    for (int i = 0; i < 60 * 4; ++i) step();
    ASSERT_GT(PullOfDeath::DeathForAllTime, 4);
    EXPECT_EQ(shown, PullOfDeath::DeathForAllTime);
    EXPECT_EQ(endedOnWeapon, shown);
    EXPECT_EQ(endedElsewhere, 0);
    for (const Object* c : copies) EXPECT_FALSE(c->activeSelf());
}

}  // namespace
