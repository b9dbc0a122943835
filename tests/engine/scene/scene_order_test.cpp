// Ranks of scene order: they must read as the depth-first order of the
// tree after every change of it, and the common changes (a new object, a
// copy, a reparent, a destruction) must not cost a walk of the scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneOrder.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

void depthFirst(const Object& o, std::vector<const Object*>& out) {
    out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) depthFirst(*o.child(i), out);
}

class Order : public test::SceneFixture {
protected:
    // A
    //   A1
    //     A1a
    //   A2
    // B (inactive)
    //   B1
    // C
    void build() {
        Object& a = scene().createObject("A");
        Object& a1 = scene().createObject("A1", &a);
        scene().createObject("A1a", &a1);
        scene().createObject("A2", &a);
        Object& b = scene().createObject("B");
        scene().createObject("B1", &b);
        b.setActive(false);
        scene().createObject("C");
    }
    Object& at(const std::string& path) {
        const auto slash = path.find('/');
        for (const auto& r : scene().roots())
            if (r->name() == path.substr(0, slash))
                return slash == std::string::npos ? *r : *r->findPath(path.substr(slash + 1));
        ADD_FAILURE() << "no " << path;
        return *scene().roots().front();
    }
    // Every object, inactive ones too, ranks in the order a reader of the
    // tree meets it.
    void expectRanksFollowTheTree() {
        std::vector<const Object*> all;
        for (const auto& r : scene().roots()) depthFirst(*r, all);
        for (std::size_t i = 1; i < all.size(); ++i)
            EXPECT_LT(scene().order().rank(*all[i - 1]), scene().order().rank(*all[i]))
                << all[i - 1]->path() << " before " << all[i]->path();
    }
};

TEST_F(Order, CommonChangesKeepTheRanksInTreeOrderWithoutAWalk) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether any object may now stand elsewhere among the others.
        bool moves = true;
    } cases[] = {
        {"a new root", [this] { scene().createObject("D"); }},
        {"a new last child of the first root", [this] { scene().createObject("A3", &at("A")); }},
        {"a new child deep inside", [this] { scene().createObject("A1b", &at("A/A1")); }},
        {"a new child of an inactive root", [this] { scene().createObject("B2", &at("B")); }},
        {"a subtree moved under a later root", [this] { at("A/A1").setParent(&at("C")); }},
        {"a subtree moved under an earlier object", [this] { at("C").setParent(&at("A/A1/A1a")); }},
        {"a child made a root", [this] { at("A/A1").setParent(nullptr); }},
        {"a root with children made a child", [this] { at("A").setParent(&at("B/B1")); }},
        {"a copy of a subtree put under another object", [this] { scene().instantiate(at("A"), &at("A/A2")); }},
        {"a destroyed object",
         [this] {
             scene().destroy(at("A/A1"));
             frames(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadSceneJson(R"({"objects": []})");
        build();
        expectRanksFollowTheTree();
        const std::uint64_t walks = SceneOrder::walks();
        const std::uint64_t epoch = SceneOrder::epoch();
        c.change();
        // Lists that remember ranks must learn that they may have moved.
        if (c.moves) {
            EXPECT_NE(SceneOrder::epoch(), epoch);
        }
        expectRanksFollowTheTree();
        EXPECT_EQ(SceneOrder::walks(), walks);
    }
}

TEST_F(Order, AChangeThatCannotBeRankedInPlaceCostsOneWalkWhenNextAsked) {
    loadSceneJson(R"({"objects": []})");
    build();
    expectRanksFollowTheTree();
    const std::uint64_t walks = SceneOrder::walks();
    scene().order().changed();
    scene().order().changed();
    EXPECT_EQ(SceneOrder::walks(), walks) << "the walk waits for a rank to be asked for";
    expectRanksFollowTheTree();
    expectRanksFollowTheTree();
    EXPECT_EQ(SceneOrder::walks(), walks + 1);
}

TEST_F(Order, AGapUsedUpFallsBackOnAWalkAndStaysInTreeOrder) {
    loadSceneJson(R"({"objects": []})");
    build();
    expectRanksFollowTheTree();
    // X1 and X2 stand close together; everything put under X1 goes into
    // the gap between X1's last descendant and X2, which narrows each time.
    Object& x1 = scene().createObject("X1", &at("A"));
    scene().createObject("X2", &at("A"));
    expectRanksFollowTheTree();
    const std::uint64_t walks = SceneOrder::walks();
    Object* under = &x1;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        under = &scene().createObject("deeper", i % 2 ? under : &x1);
        expectRanksFollowTheTree();
    }
    EXPECT_GT(SceneOrder::walks(), walks);
    EXPECT_LE(SceneOrder::walks(), walks + 6) << "a walk makes room for many more";
}

}  // namespace
}  // namespace ink
