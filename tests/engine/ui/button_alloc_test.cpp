// Clicking a button whose code callbacks are small allocates nothing after
// its first click: the copy a click runs from keeps its room.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class ButtonAllocation : public test::SceneFixture {};

TEST_F(ButtonAllocation, ClicksAllocateNothingAfterTheFirstAndCallbacksMayAddCallbacks) {
    Button& button = scene().createObject("Button").add<Button>();
    int first = 0, second = 0, added = 0;
    button.clicked.push_back([&first] { ++first; });
    button.clicked.push_back([&second] { ++second; });
    button.click();

    long allocations = 0;
    {
        test::AllocationCounter counter;
        for (int i = 0; i < 10; ++i) button.click();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 11);

    // A callback that adds one: the new one runs from the next click on.
    button.clicked.push_back([&button, &added] { button.clicked.push_back([&added] { ++added; }); });
    button.click();
    EXPECT_EQ(added, 0);
    button.click();
    EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace ink
