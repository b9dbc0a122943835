// Statics defined with INK_STATIC: a new engine sets them back to the value
// they were defined with, in the order they are defined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/StaticState.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Assignments are what a reset does: each one notes its tag.
std::vector<int> g_assigned;
struct Noted {
    int tag = 0;
    Noted& operator=(const Noted& o) {
        tag = o.tag;
        g_assigned.push_back(o.tag);
        return *this;
    }
};

struct Kept {
    static int count;
    static float scale;
    static std::string name;
    static std::vector<int> list;
    static Ref<Handled> target;
    static Noted first;
    static Noted second;
};

INK_STATIC(int, Kept::count, 7);
INK_STATIC(float, Kept::scale, 0.02f);
INK_STATIC(std::string, Kept::name, "start");
INK_STATIC(std::vector<int>, Kept::list);
INK_STATIC(Ref<Handled>, Kept::target);
INK_STATIC(Noted, Kept::first, 1);
INK_STATIC(Noted, Kept::second, 2);
INK_STATIC(int, g_fileLocal, -3);

TEST(StaticState, NewEngineBringsBackEveryInitialValueInDefinitionOrder) {
    Handled somebody;
    Kept::count = 40;
    Kept::scale = 1;
    Kept::name = "changed";
    Kept::list = {1, 2, 3};
    Kept::target = &somebody;
    Kept::first.tag = 10;
    Kept::second.tag = 20;
    g_fileLocal = 99;
    g_assigned.clear();
    {
        Engine engine(test::testConfig());
        EXPECT_EQ(Kept::count, 7);
        EXPECT_EQ(Kept::scale, 0.02f);
        EXPECT_EQ(Kept::name, "start");
        EXPECT_TRUE(Kept::list.empty());
        EXPECT_TRUE(Kept::target.isNull()) << "set back to never set, not only empty";
        EXPECT_EQ(Kept::first.tag, 1);
        EXPECT_EQ(Kept::second.tag, 2);
        EXPECT_EQ(g_fileLocal, -3);
        EXPECT_EQ(g_assigned, (std::vector<int>{1, 2}));
    }
    // A reset is not used up by the first engine.
    Kept::count = 5;
    resetStaticState();
    EXPECT_EQ(Kept::count, 7);
}

}  // namespace
}  // namespace ink
