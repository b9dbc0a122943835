// Objects in a scene: placement through parents, finding, weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class Marker : public Component {};
class Special : public Marker {};

// Lookup by type across a small class tree: a registered branch (made by
// the registry and copied), an unregistered final leaf, and a mixed-in
// interface that is no component at all.
class Labelled {
public:
    virtual ~Labelled() = default;
};
class Plain : public Component {};
class Tagged final : public Plain, public Labelled {};
class Sibling : public Marker {};
class Registered : public Special {};
INK_COMPONENT_AS(Registered, ObjectsTestRegistered, "ObjectsTestRegistered") { c.base<Special>(); }

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

using Objects = test::SceneFixture;

TEST_F(Objects, ChildPlacementFollowsParentRotationMirrorAndScale) {
    Object& parent = scene().createObject("P");
    Object& child = scene().createObject("C", &parent);
    child.transform().setLocalPosition({1, 0, 0});
    struct Case {
        Vec3 euler, scale, expected;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {6, 0, 0}},   {{0, 0, 90}, {1, 1, 1}, {5, 1, 0}},
        {{0, 180, 0}, {1, 1, 1}, {4, 0, 0}},  // turned round: mirrored left-right
        {{0, 0, 0}, {-1, 1, 1}, {4, 0, 0}},   // mirrored by scale
        {{0, 0, 0}, {2, 2, 1}, {7, 0, 0}},
    };
    for (const Case& c : cases) {
        parent.transform().setPosition({5, 0, 0});
        parent.transform().setLocalEuler(c.euler);
        parent.transform().setLocalScale(c.scale);
        expectNear(child.transform().position(), c.expected);
        // Setting the world position back gives the same local one.
        child.transform().setPosition(c.expected);
        expectNear(child.transform().localPosition(), {1, 0, 0});
    }
    parent.transform().setLocalEuler({0, 180, 0});
    child.transform().setLocalEuler({0, 0, 30});
    EXPECT_TRUE(child.transform().mirrored());
    EXPECT_NEAR(child.transform().euler().z, 330, 1e-3);
}

TEST_F(Objects, ReparentingKeepsWorldPlacementWhenAsked) {
    Object& a = scene().createObject("A");
    Object& b = scene().createObject("B");
    a.transform().setPosition({3, 4, 0});
    b.transform().setPosition({-2, 1, 0});
    b.transform().setLocalEuler({0, 0, 90});
    a.setParent(&b, true);
    expectNear(a.transform().position(), {3, 4, 0});
    a.setParent(nullptr, false);
    EXPECT_EQ(a.parent(), nullptr);
    // A cycle is refused.
    b.setParent(&a);
    a.setParent(&b);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(log.errors(), 1u);
}

// Activity in the hierarchy is remembered per object, so every change that
// can alter it (a flag anywhere above, a new parent, a copy, a detached tree
// joining a scene) must reach every object below.
TEST_F(Objects, ActivityInTheHierarchyFollowsFlagsAndParentsDownADeepTree) {
    Object& top = scene().createObject("Top");
    Object* leaf = &top;
    std::vector<Object*> chain{&top};
    for (int i = 0; i < 3000; ++i) chain.push_back(leaf = &scene().createObject("L", leaf));
    Object& middle = *chain[1500];
    EXPECT_TRUE(leaf->activeInHierarchy());
    top.setActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(middle.activeInHierarchy());
    middle.setActive(false);
    top.setActive(true);
    EXPECT_TRUE(chain[1499]->activeInHierarchy());
    EXPECT_FALSE(chain[1501]->activeInHierarchy());
    // Moved out from under the inactive object, the lower half wakes.
    chain[1501]->setParent(&top);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // And under it again, sleeps.
    chain[1501]->setParent(&middle);
    EXPECT_FALSE(leaf->activeInHierarchy());
    middle.setActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    // Copies and detached trees take their new parent's state.
    Object& off = scene().createObject("Off");
    off.setActive(false);
    Object& copy = scene().instantiate(top, &off);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.findPath("L/L/L")->activeInHierarchy());
    auto detached = std::make_unique<Object>("D");
    detached->addChild(std::make_unique<Object>("E"));
    Object* e = detached->child(0);
    EXPECT_TRUE(e->activeInHierarchy());
    detached->setActive(false);
    EXPECT_FALSE(e->activeInHierarchy());
    detached->setActive(true);
    scene().adopt(std::move(detached), &off);
    EXPECT_FALSE(e->activeInHierarchy());
    off.setActive(true);
    EXPECT_TRUE(e->activeInHierarchy());
    EXPECT_TRUE(copy.findPath("L/L/L")->activeInHierarchy());
}

TEST_F(Objects, FindByNameTagComponentAndPath) {
    Object& root = scene().createObject("Root");
    Object& hip = scene().createObject("Hip", &scene().createObject("Bones", &root));
    hip.setTag("DETACHABLE");
    hip.add<Special>();
    Object& off = scene().createObject("Off", &root);
    off.add<Marker>();
    off.setActive(false);

    EXPECT_EQ(scene().find("Hip"), &hip);
    EXPECT_EQ(scene().find("Root/Bones/Hip"), &hip);
    EXPECT_EQ(root.findPath("Bones/Hip"), &hip);
    EXPECT_EQ(scene().find("Off"), nullptr);  // inactive objects are not found
    EXPECT_EQ(scene().findWithTag("DETACHABLE"), &hip);
    EXPECT_EQ(scene().findFirst<Special>(), hip.get<Special>());
    std::vector<Marker*> all;
    scene().findAll<Marker>(all);
    EXPECT_EQ(all.size(), 1u);
    all.clear();
    scene().findAll<Marker>(all, /*includeInactive=*/true);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(root.getInChildren<Marker>(), hip.get<Special>());
    EXPECT_EQ(hip.getInParent<Special>(), hip.get<Special>());
}

TEST_F(Objects, LookupByTypeMatchesTheClassAndItsBasesOnly) {
    Object& made = scene().createObject("Made");
    made.attach(ComponentRegistry::get().create(*ComponentRegistry::get().find("ObjectsTestRegistered")));
    Object& copied = scene().instantiate(made);
    Object& added = scene().createObject("Added");
    added.add<Tagged>();
    added.add<Sibling>();

    struct Row {
        Object* object;
        bool marker, special, registered, sibling, plain, tagged, labelled;
    };
    const Row rows[] = {
        {&made, true, true, true, false, false, false, false},
        {&copied, true, true, true, false, false, false, false},
        {&added, true, false, false, true, true, true, true},
    };
    // Twice: the second round answers from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.object->name() + " round " + std::to_string(round));
            EXPECT_EQ(r.object->get<Marker>() != nullptr, r.marker);
            EXPECT_EQ(r.object->get<Special>() != nullptr, r.special);
            EXPECT_EQ(r.object->get<Registered>() != nullptr, r.registered);
            EXPECT_EQ(r.object->get<Sibling>() != nullptr, r.sibling);
            EXPECT_EQ(r.object->get<Plain>() != nullptr, r.plain);
            EXPECT_EQ(r.object->get<Tagged>() != nullptr, r.tagged);
            EXPECT_EQ(r.object->get<Labelled>() != nullptr, r.labelled);
        }
    }
    // The pointer is the object's own, also through a second base.
    Tagged* t = added.get<Tagged>();
    EXPECT_EQ(added.get<Labelled>(), static_cast<Labelled*>(t));
    EXPECT_EQ(added.get<Plain>(), static_cast<Plain*>(t));
    EXPECT_EQ(added.get<Marker>(), added.get<Sibling>());
    EXPECT_NE(copied.get<Registered>(), made.get<Registered>());
    EXPECT_EQ(copied.get<Registered>()->typeId(), made.get<Registered>()->typeId());

    // A component on its way out is no longer found.
    added.removeComponent(*added.get<Sibling>());
    EXPECT_EQ(added.get<Marker>(), nullptr);
    std::vector<Component*> left;
    added.getAll(left);
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(Objects, WeakReferencesReadEmptyOnceTheTargetIsGone) {
    Object& o = scene().createObject("X");
    Marker& m = o.add<Marker>();
    Ref<Object> ro = &o;
    Ref<Marker> rm = &m;
    Ref<Component> rc = rm;
    o.removeComponent(m);
    EXPECT_TRUE(rm);  // removal waits for the end of the frame
    frames(1);
    EXPECT_FALSE(rm);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(ro);
    scene().destroy(o, 0.5f);
    frames(29);
    EXPECT_TRUE(ro);
    frames(1);
    EXPECT_FALSE(ro);
    // A new object in the same slot is not mistaken for the old one.
    Object& fresh = scene().createObject("Y");
    EXPECT_FALSE(ro);
    EXPECT_TRUE(Ref<Object>(&fresh));
    EXPECT_FALSE(Ref<Object>());
}

struct Counted : Component {
    static inline int deactivated = 0;
    void onDeactivate() override { ++deactivated; }
};

TEST_F(Objects, SceneChangeTearsDownWithDeactivation) {
    Counted::deactivated = 0;
    scene().createObject("A").add<Counted>();
    scene().createObject("B").add<Counted>();
    loadSceneJson(R"({"objects": [{"name": "Fresh"}]})");
    EXPECT_EQ(Counted::deactivated, 2);
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_NE(scene().find("Fresh"), nullptr);
}

// Warm copies are made ahead and taken by instantiate; until then they are
// no part of the scene: no find sees them and none of their code has run.
class CountsCreation : public Component {
public:
    static inline int created = 0;
    void onCreate() override { ++created; }
};
INK_COMPONENT_AS(CountsCreation, ObjectsTestCountsCreation, "ObjectsTestCountsCreation") {}

TEST_F(Objects, WarmCopiesAreTakenByInstantiateAndUnseenBefore) {
    Object& source = scene().createObject("Source");
    source.add<CountsCreation>();
    scene().createObject("Part", &source);
    source.setActive(false);  // a template-like source that never runs
    CountsCreation::created = 0;

    scene().keepWarm(source, 2);
    EXPECT_EQ(scene().warmCopies(source), 2);
    EXPECT_EQ(CountsCreation::created, 0) << "warming runs no component code";
    EXPECT_EQ(scene().find("Source(Clone)"), nullptr);

    Object& parent = scene().createObject("Parent");
    std::vector<Object*> taken;
    for (int i = 0; i < 3; ++i) {
        Object& copy = scene().instantiate(source, Vec3{float(i), 2, 0}, Vec3{}, &parent);
        copy.setActive(true);
        taken.push_back(&copy);
        EXPECT_EQ(copy.name(), "Source(Clone)");
        EXPECT_EQ(copy.parent(), &parent);
        expectNear(copy.transform().position(), {float(i), 2, 0});
        ASSERT_NE(copy.findPath("Part"), nullptr);
    }
    EXPECT_EQ(scene().warmCopies(source), 0) << "the third was copied on the spot";
    EXPECT_EQ(CountsCreation::created, 3);
    EXPECT_NE(taken[0], taken[1]);

    // Copies left unused go with the scene (the sanitizer build sees a leak).
    scene().keepWarm(source, 3);
    scene().dropWarm(source);
    EXPECT_EQ(scene().warmCopies(source), 0);
    scene().keepWarm(source, 1);
}

// Notes its own hooks: a copy made ahead prepares itself once, out of the
// scene, and one made on the spot never hears of it.
class PreparesItself : public Component {
public:
    std::vector<std::string> heard;
    void onWarm() override { heard.push_back(object().scene() ? "warm in a scene" : "warm"); }
    void onCreate() override { heard.push_back("create"); }
};
INK_COMPONENT_AS(PreparesItself, ObjectsTestPreparesItself, "ObjectsTestPreparesItself") {}

TEST_F(Objects, WarmCopiesArePreparedOnceOutOfTheSceneBeforeTheirCreation) {
    Object& source = scene().createObject("Source");
    source.setActive(false);
    scene().createObject("Part", &source).add<PreparesItself>();
    scene().keepWarm(source, 1);

    Object& warm = scene().instantiate(source);
    Object& cold = scene().instantiate(source);
    for (Object* copy : {&warm, &cold}) {
        EXPECT_EQ(copy->name(), "Source(Clone)");
        copy->setActive(true);
    }
    EXPECT_EQ(warm.findChild("Part")->get<PreparesItself>()->heard, (std::vector<std::string>{"warm", "create"}));
    EXPECT_EQ(cold.findChild("Part")->get<PreparesItself>()->heard, (std::vector<std::string>{"create"}));
}

// A copy given back is out of the scene at the end of its frame, as a
// destroyed one, and the next instantiate of its source takes that very
// copy, which is created and activated again; one whose parent goes in the
// same frame goes with it, and a delay holds it as long as destroy's would.
class CountsLife : public Component {
public:
    static inline int created = 0, destroyed = 0, activated = 0;
    void onCreate() override { ++created; }
    void onActivate() override { ++activated; }
    void onDestroyed() override { ++destroyed; }
};
INK_COMPONENT_AS(CountsLife, ObjectsTestCountsLife, "ObjectsTestCountsLife") {}

TEST_F(Objects, ARecycledCopyLeavesTheSceneAndIsTheNextInstance) {
    Object& source = scene().createObject("Marker");
    source.add<CountsLife>();
    scene().createObject("Star", &source);
    source.setActive(false);
    CountsLife::created = CountsLife::destroyed = CountsLife::activated = 0;
    Object& holder = scene().createObject("Holder");
    const std::size_t before = scene().objectCount();

    Object& first = scene().instantiate(source, Vec3{1, 2, 0}, Vec3{}, &holder);
    first.setActive(true);
    EXPECT_EQ(CountsLife::created, 1);
    const Ref<Object> held(first);
    const Ref<Object> star(first.findChild("Star"));
    scene().recycle(first, source);
    EXPECT_EQ(holder.findChild("Marker(Clone)"), &first) << "there until the frame ends";
    EXPECT_TRUE(held);
    frames(1);
    EXPECT_EQ(holder.findChild("Marker(Clone)"), nullptr);
    EXPECT_FALSE(held) << "read as gone, as a destroyed copy";
    EXPECT_TRUE(star) << "its parts keep theirs";
    EXPECT_EQ(scene().objectCount(), before);
    EXPECT_EQ(CountsLife::destroyed, 1);
    EXPECT_EQ(scene().warmCopies(source), 1);

    Object& again = scene().instantiate(source, Vec3{3, 4, 0}, Vec3{}, &holder);
    again.setActive(true);
    EXPECT_EQ(&again, &first) << "the copy given back";
    EXPECT_EQ(again.parent(), &holder);
    expectNear(again.transform().position(), {3, 4, 0});
    ASSERT_NE(again.findPath("Star"), nullptr);
    EXPECT_EQ(CountsLife::created, 2);
    EXPECT_EQ(CountsLife::activated, 2);
    EXPECT_EQ(scene().warmCopies(source), 0);

    // Given back with a delay: there for that long.
    scene().recycle(again, source, 0.5f);
    frames(10);
    EXPECT_EQ(holder.findChild("Marker(Clone)"), &again);
    frames(30);
    EXPECT_EQ(holder.findChild("Marker(Clone)"), nullptr);
    EXPECT_EQ(scene().warmCopies(source), 1);

    // Given back as its parent is destroyed: it goes with the parent.
    Object& doomed = scene().createObject("Doomed");
    Object& third = scene().instantiate(source, &doomed);
    third.setActive(true);
    EXPECT_EQ(&third, &first);
    scene().recycle(third, source);
    scene().destroy(doomed);
    frames(1);
    EXPECT_EQ(scene().find("Doomed"), nullptr);
    EXPECT_EQ(scene().warmCopies(source), 0);
    EXPECT_EQ(scene().objectCount(), before);
}

}  // namespace
}  // namespace ink
