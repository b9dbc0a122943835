// The shop's progress bar of a weapon: its level and the share of the way
// to the next, or the last stage's mark.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/Item.h"
#include "game/items/ProgressBarWeapon.h"
#include "tests/support/SceneFixture.h"

namespace {

class ProgressBar : public ink::test::SceneFixture {
protected:
    ProgressBar() : SceneFixture(INK_TEST_CONTENT_DIR_WEAPONS) {}
    Items::Weapon& blade() { return *asset<Items::Weapon, Item>("Blade"); }
};

TEST_F(ProgressBar, ShowsTheLevelAndTheShareOfTheNextOrMaxAtTheLastStage) {
    struct Case {
        int level, stage;
        float exp;
        int step;
        const char* label;
        float fill;
    } cases[] = {
        {2, 1, 5, 10, "Level:2", 0.25f}, {1, 1, 0, 10, "Level:1", 0}, {5, 2, 10, 10, "Level:5", 0.2f},
        {7, 3, 3, 10, "MAX LEVEL", 1},   {1, 1, 3, 0, "Level:1", 0},  // no experience step: no division by zero
    };
    Items::Weapon& w = blade();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w.currentLvl = c.level;
        w.evolutionLvl = c.stage;
        w.exp = c.exp;
        w.expToNextLevel = c.step;
        loadSceneJson(R"({"objects": [
            {"name": "Label", "components": [{"type": "Text"}]},
            {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0.5}]},
            {"name": "Bar", "active": false,
             "components": [{"type": "ProgressBarWeapon", "txtLevel": "Label", "fillBar": "Fill"}]}]})");
        ink::Object* bar = scene().find("Label");
        ASSERT_NE(bar, nullptr);
        // The shop assigns the weapon before the bar first runs.
        std::vector<ProgressBarWeapon*> bars;
        scene().findAll(bars, true);
        ASSERT_EQ(bars.size(), 1u);
        bars[0]->weapon = &w;
        bars[0]->object().setActive(true);
        frames(1);
        EXPECT_EQ(bar->get<ink::Text>()->text, c.label);
        EXPECT_FLOAT_EQ(scene().find("Fill")->get<ink::Image>()->fillAmount, c.fill);
    }
}

}  // namespace
