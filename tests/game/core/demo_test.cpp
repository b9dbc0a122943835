// The shipped demo scene loads and runs cleanly: the pool, the bus and the
// glide all do their part.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/core/DemoDriver.h"
#include "game/core/PoolObjects.h"
#include "tests/support/SceneFixture.h"

namespace {

class Demo : public ink::test::SceneFixture {};

TEST_F(Demo, RunsTenSecondsWithoutErrors) {
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("Demo", &error)) << error;
    seconds(10);
    EXPECT_EQ(log.errors(), 0u);
    const DemoDriver* driver = scene().find("Demo")->get<DemoDriver>();
    ASSERT_NE(driver, nullptr);
    EXPECT_GE(driver->kills, 20);
    EXPECT_EQ(driver->plainKills, driver->kills);
    ASSERT_EQ(PoolObjects::poolInstances.size(), 6u);
    // The wave lives 1 s and fits its copies; splashes live 5 s and the
    // pool grows for them.
    EXPECT_EQ(PoolObjects::poolInstances[5]->size(), 4u);
    std::size_t splashes = 0;
    for (std::size_t k = 0; k < 5; ++k) splashes += PoolObjects::poolInstances[k]->size();
    EXPECT_GT(splashes, 20u);
    const ink::Vec2 p = scene().find("Canvas/Glider")->get<ink::RectTransform>()->anchoredPosition;
    // Gliding between its two points, most of the way there by now.
    EXPECT_GT(std::abs(p.x), 250.0f);
    EXPECT_LE(std::abs(p.x), 300.0f);
}

}  // namespace
