// The health bar and the rage meter: the fill's size and place from the
// ratio, the 8 % stub, the glow of a full meter, and the redraws on events.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Bars.h"
#include "tests/game/player/FightScene.h"

using namespace ink;

namespace {

// Both bars 200 units wide: a fixed frame with the fill stretched inside.
const char* const kBars = R"(
  {"name": "Health", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                     "sizeDelta": [200, 30]}],
   "children": [{"name": "Fill", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "Image"}, {"type": "Healthbar", "bar": "Health/Fill"}]}]},
  {"name": "Rage", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                   "sizeDelta": [200, 30]}],
   "children": [{"name": "Fill", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "Image"}, {"type": "Ragebar", "bar": "Rage/Fill", "glow": "Rage/Glow"}]},
     {"name": "Glow", "active": false}]})";

// Each test gets the fight scene with both bars in it. RagePoint is static and outlives a test, so
// it is zeroed on both sides.
class Bars : public fight::FightScene {
protected:
    void SetUp() override {
        RectTransform::fitCanvasToScreen(1920, 1080);
        // Must come before the base SetUp, which loads the scene and runs half a second. The meter
        // draws itself in that time, and the rage test expects that first drawing to be empty.
        FinishingSystem::ragePoint = 0;
        fight::FightScene::SetUp();
    }
    void TearDown() override {
        FinishingSystem::ragePoint = 0;
        fight::FightScene::TearDown();
    }
    // The base SetUp splices this text in before the last bracket of the scene's JSON, so it has
    // to stay a comma-separated list of objects without a trailing comma.
    std::string extraObjects() const override { return kBars; }

    RectTransform* fill(const char* bar) { return scene().find(bar)->findChild("Fill")->get<RectTransform>(); }
    Healthbar* health() { return scene().find("Health")->findChild("Fill")->get<Healthbar>(); }
    Ragebar* rage() { return scene().find("Rage")->findChild("Fill")->get<Ragebar>(); }
    Object* glow() { return scene().find("Rage")->findChild("Glow"); }
};

// The fill is stretched over its 200-unit frame, so a sizeDelta.x of 0 means full width and a
// negative one is the part cut off. Shifting it by half of that cut keeps the left edge in place.
TEST_F(Bars, HealthBarShrinksFromTheRightWithTheHealthLeft) {
    // 92 % of the 200 units can shrink away, and the other 16 are the stub.
    EXPECT_FLOAT_EQ(health()->sizeX, 184);
    EXPECT_EQ(health()->playerHP(), stats->healtPoint);
    struct Case {
        float current, deltaX;
    };
    // The cut is the missing share of 184: at 50 % it is 0.5 * 184 = 92. Zero comes last because
    // the width check after the loop reads the bar as this case leaves it.
    const Case cases[] = {{50, -92}, {100, 0}, {0, -184}};
    for (const Case& c : cases) {
        player->currentHealthPoints = c.current * stats->healtPoint / 100;
        health()->SetValue(123);  // the value is not used
        EXPECT_FLOAT_EQ(fill("Health")->sizeDelta.x, c.deltaX) << c.current << " %";
        EXPECT_FLOAT_EQ(fill("Health")->sizeDelta.y, 0);
        EXPECT_FLOAT_EQ(fill("Health")->anchoredPosition.x, c.deltaX / 2);
    }
    // At zero the stub of 8 % stays.
    EXPECT_NEAR(fill("Health")->rect().width, 16, 1e-3);
}

TEST_F(Bars, HealthBarShowsTheHealthAfterTheHitWhateverTheOrderOfListeners) {
    stats->healtPoint = 100;
    stats->armor = 0;
    player->currentHealthPoints = 100;
    // With no armor the hit takes 100 down to 50. Player and bar both react to this event, so the
    // bar is read a frame later, when the new health is on show even if the bar heard the event
    // first.
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 50);
    frames(1);
    EXPECT_FLOAT_EQ(fill("Health")->sizeDelta.x, -92);

    player->AddHp(25);  // RegenHP
    // 75 of 100 is left, so a quarter of 184 is cut. No frame runs in between: the redraw happens
    // inside AddHp.
    EXPECT_FLOAT_EQ(fill("Health")->sizeDelta.x, -46);
}

// Zero health of a zero maximum would be 0 / 0. The bar has to come out as the stub, not with a
// NaN size.
TEST_F(Bars, HealthBarWithNoMaximumStaysEmptyInsteadOfBreaking) {
    stats->healtPoint = 0;
    player->currentHealthPoints = 0;
    health()->SetValue(0);
    EXPECT_FLOAT_EQ(fill("Health")->sizeDelta.x, -184);
}

TEST_F(Bars, RageMeterFillsWithTheSoulsAndGlowsWhenFull) {
    ASSERT_NE(rage()->finishingfSys.get(), nullptr);
    ASSERT_EQ(rage()->ragePoint(), 5);
    EXPECT_FLOAT_EQ(fill("Rage")->sizeDelta.x, -184) << "redrawn once at the start";

    struct Case {
        int souls;
        float deltaX;
        bool glowing;
    };
    // A full meter is 5 souls, so 4 of them cut a fifth of 184, which is 36.8. Going from 5 to 0
    // also shows that the glow is switched off again.
    const Case cases[] = {{4, -36.8f, false}, {5, 0, true}, {0, -184, false}};
    for (const Case& c : cases) {
        FinishingSystem::ragePoint = c.souls;
        EventSystem::TriggerEvent(EventKey::UpdateRagePoint);
        EXPECT_NEAR(fill("Rage")->sizeDelta.x, c.deltaX, 1e-3) << c.souls << " souls";
        EXPECT_NEAR(fill("Rage")->anchoredPosition.x, c.deltaX / 2, 1e-3);
        EXPECT_EQ(glow()->activeSelf(), c.glowing) << c.souls << " souls";
    }
}

TEST_F(Bars, AnInactiveMeterIgnoresTheEvents) {
    RectTransform* bar = fill("Rage");
    Object* meter = scene().find("Rage");
    meter->setActive(false);
    FinishingSystem::ragePoint = 5;
    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);
    // Five souls would have given 0 here, so the old -184 shows that the event was not heard.
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, -184);
    meter->setActive(true);
    // The event is raised again because the one sent during the inactive time is not delivered
    // later.
    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 0) << "subscribed again on activation";
}

}  // namespace
