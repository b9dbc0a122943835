// A level's end saves the progress every time a map is cleared: once the
// keys exist, the save writes into the room the last one left. Its own
// program: it replaces the global operator new.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StoreModule.h"
#include "game/save/SaveController.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

// No scene fixture: its log capture would take memory for the save's line.
TEST(SaveAllocation, ASaveOverAnEarlierOneWritesEveryKeyAndAllocatesNothing) {
    ink::log::setQuiet(true);
    ink::Engine engine(ink::test::testConfig());
    auto owned = std::make_unique<ink::MemoryStore>();
    ink::MemoryStore* store = owned.get();
    engine.addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    ASSERT_EQ(
        ink::test::loadScene(engine, R"({"objects": [{"name": "Save", "components": [{"type": "SaveController"}]}]})"),
        "");
    ASSERT_EQ(SaveController::accessToMaps.size(), 24u);
    ASSERT_TRUE(SaveController::SaveData());

    // Every map open and cleared: the longest texts, "True;" for each.
    SaveController::accessToMaps.assign(24, true);
    SaveController::completedMaps.assign(24, true);
    ASSERT_TRUE(SaveController::SaveData());
    SaveController::completedMaps[3] = false;
    const int flushes = store->flushCount();
    long allocations = 0;
    {
        ink::test::AllocationCounter counter;
        ASSERT_TRUE(SaveController::SaveData());
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(store->flushCount(), flushes + 1) << "the save still flushes";
    std::string completed;
    for (int i = 0; i < 24; ++i) completed += i == 3 ? "False;" : "True;";
    EXPECT_EQ(store->getString("completed"), completed);
    EXPECT_EQ(store->getString("maps").size(), 24u * 5u);
}

}  // namespace
