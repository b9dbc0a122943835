// The comfort choices: kept in the store across a restart, read back
// plainly (an unknown word is the default), and what each one lets through
// (blood, splats, severed limbs, the camera's wobble).
#include <gtest/gtest.h>

#include <utility>

#include "engine/camera/CameraNoise.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"
#include "game/core/Comfort.h"
#include "game/effects/Blood.h"
#include "tests/support/SceneFixture.h"

namespace {

class ComfortTest : public ink::test::SceneFixture {};

TEST_F(ComfortTest, ChoicesSurviveARestartAndApplyWhenRead) {
    Comfort::SetGore(Comfort::Gore::None);
    Comfort::SetShake(Comfort::Shake::Less);
    Comfort::SetLeftHanded(true);
    // A new start: the statics as a fresh process has them.
    Comfort::gore = Comfort::Gore::Full;
    Comfort::shake = Comfort::Shake::Full;
    Comfort::leftHanded = false;
    ink::CameraNoise::playerScale = 1;
    Comfort::Load();
    EXPECT_EQ(Comfort::gore, Comfort::Gore::None);
    EXPECT_EQ(Comfort::shake, Comfort::Shake::Less);
    EXPECT_TRUE(Comfort::leftHanded);
    EXPECT_FLOAT_EQ(ink::CameraNoise::playerScale, 0.4f);
    EXPECT_EQ(ink::settings().getString(Comfort::kGoreKey), "none");
}

TEST_F(ComfortTest, AnUnknownOrMissingWordIsTheDefault) {
    ink::settings().setString(Comfort::kGoreKey, "lots");
    ink::settings().setString(Comfort::kShakeKey, "");
    Comfort::gore = Comfort::Gore::None;
    Comfort::shake = Comfort::Shake::Off;
    Comfort::Load();
    EXPECT_EQ(Comfort::gore, Comfort::Gore::Full);
    EXPECT_EQ(Comfort::shake, Comfort::Shake::Full);
}

TEST_F(ComfortTest, EachLevelLetsThroughWhatItNames) {
    struct Case {
        Comfort::Gore gore;
        bool blood, splats, limbs;
    } gores[] = {{Comfort::Gore::Full, true, true, true},
                 {Comfort::Gore::Less, true, false, false},
                 {Comfort::Gore::None, false, false, false}};
    for (const Case& c : gores) {
        SCOPED_TRACE(Comfort::Name(c.gore));
        Comfort::SetGore(c.gore);
        EXPECT_EQ(Comfort::BloodDrawn(), c.blood);
        EXPECT_EQ(Comfort::SplatsShown(), c.splats);
        EXPECT_EQ(Comfort::LimbsSevered(), c.limbs);
    }
    const std::pair<Comfort::Shake, float> shakes[] = {
        {Comfort::Shake::Full, 1.0f}, {Comfort::Shake::Less, 0.4f}, {Comfort::Shake::Off, 0.0f}};
    for (const auto& [s, scale] : shakes) {
        Comfort::SetShake(s);
        EXPECT_FLOAT_EQ(ink::CameraNoise::playerScale, scale) << Comfort::Name(s);
    }
}

// With blood off the copy still comes from the pool and runs (the fight's
// draws from the random source stay the same); it is only not drawn.
TEST_F(ComfortTest, BloodTurnedOffStillRunsButIsNotDrawn) {
    loadSceneJson(R"({"objects": [
        {"name": "Pool", "components": [{"type": "PoolObjects", "initCount": 1}]},
        {"template": "Effects/Blood"},
        {"name": "Enemy"}]})");
    frames(1);
    ink::Object* enemy = scene().find("Enemy");
    const std::pair<Comfort::Gore, bool> cases[] = {
        {Comfort::Gore::None, true}, {Comfort::Gore::Less, false}, {Comfort::Gore::Full, false}};
    for (const auto& [gore, hidden] : cases) {
        SCOPED_TRACE(Comfort::Name(gore));
        Comfort::SetGore(gore);
        ink::Object* copy = Blood::Spawn(enemy, {0, 1, 0}, 0, BloodType::Burst);
        ASSERT_NE(copy, nullptr);
        auto* ps = copy->get<ink::ParticleSystem>();
        EXPECT_EQ(ps->hidden, hidden);
        frames(1);
        EXPECT_GT(ps->particleCount(), 0u);
    }
}

}  // namespace
