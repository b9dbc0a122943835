// The object pool: start-up fill, growth, return timers, registration of
// unknown templates, copies lost with their parents, followers, and the
// child walker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/scene/Registry.h"
#include "game/core/FindChildHelper.h"
#include "game/core/PoolObjects.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;
using ink::Template;
using ink::Vec3;

// Tests work on the pool's static lists: poolInstances[k] holds the copies of the template at
// index k. A copy is free while it is inactive and busy while it is active.
class Pool : public ink::test::SceneFixture {
protected:
    Pool() : ink::test::SceneFixture(INK_TEST_CONTENT_DIR_CORE) {}

    // The second argument is the inside of a JSON array, so the names carry their own quotes. List
    // 0 is then SplashHit_1 and list 1 SplashHitWave.
    void loadPool(int initCount, const std::string& templates = R"("SplashHit_1", "SplashHitWave")") {
        loadSceneJson(R"({"objects": [
            {"name": "Pool", "components": [{"type": "PoolObjects", "initCount": )" +
                      std::to_string(initCount) + R"(, "templates": [)" + templates + R"(]}]},
            {"name": "Enemy", "position": [5, 1]}]})");
        frames(1);  // the pool fills its lists at first run
    }
    Template* tpl(const char* path) { return engine().library().load<Template>(path); }
    Object& pool() { return *scene().find("Pool"); }
    // Skips references whose object has been destroyed, so only copies that could be handed out
    // are counted.
    static std::size_t freeCount(std::size_t k) {
        std::size_t n = 0;
        for (const auto& r : *PoolObjects::poolInstances[k])
            if (r && !r->activeSelf()) ++n;
        return n;
    }
};

TEST_F(Pool, StartFillsEachListWithInactiveCopiesUnderThePool) {
    loadPool(3);
    ASSERT_EQ(PoolObjects::instance.get(), pool().get<PoolObjects>());
    ASSERT_EQ(PoolObjects::poolInstances.size(), 2u);
    const char* names[] = {"SplashHit_1(Clone)", "SplashHitWave(Clone)"};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& list = *PoolObjects::poolInstances[k];
        ASSERT_EQ(list.size(), 3u);
        for (const auto& ref : list) {
            ASSERT_TRUE(ref);
            EXPECT_EQ(ref->name(), names[k]);
            EXPECT_FALSE(ref->activeSelf());
            EXPECT_EQ(ref->parent(), &pool());
            // Each copy points back to the very list that holds it, not to an equal one.
            EXPECT_EQ(ref->get<PoolableHelper>()->poolWithThisObject, PoolObjects::poolInstances[k]);
        }
    }
}

TEST_F(Pool, ContentCountsSizeTheirListsAndWarmingTopsAListUpToItsCount) {
    loadSceneJson(R"({"objects": [{"name": "Pool", "components": [{"type": "PoolObjects",
        "initCount": 2, "counts": [5], "templates": ["SplashHit_1", "SplashHitWave"]}]}]})");
    frames(1);
    ASSERT_EQ(PoolObjects::poolInstances.size(), 2u);
    // counts has one entry for two templates. The first list takes its 5, and the second has no
    // entry and falls back to initCount, 2.
    EXPECT_EQ(freeCount(0), 5u) << "its own count";
    EXPECT_EQ(freeCount(1), 2u) << "past the counts: initCount";

    Template* extra = tpl("Extra");
    // {template, count asked, list size after}: a list only ever grows to
    // the count, and an unknown template is registered first.
    const struct {
        Template* tpl;
        int count;
        std::size_t k, size;
    } cases[] = {{extra, 3, 2, 3}, {extra, 2, 2, 3}, {tpl("SplashHit_1"), 7, 0, 7}, {tpl("SplashHitWave"), 0, 1, 2}};
    // The rows build on each other. Extra gets a new list of 3, and asking for 2 then changes
    // nothing. SplashHit_1 grows from 5 to 7, and asking SplashHitWave for 0 leaves its 2.
    for (const auto& c : cases) {
        PoolObjects::Warm(c.tpl, c.count);
        ASSERT_GT(PoolObjects::poolInstances.size(), c.k);
        EXPECT_EQ(PoolObjects::poolInstances[c.k]->size(), c.size) << c.count;
        EXPECT_EQ(freeCount(c.k), c.size) << "warmed copies wait, free";
    }
    // Extra was warmed twice but registered once, so the two authored templates have become three.
    EXPECT_EQ(pool().get<PoolObjects>()->templates.size(), 3u);
    for (const auto& r : *PoolObjects::poolInstances[2]) EXPECT_EQ(r->parent(), &pool());

    // Takes exactly the 7 warmed copies. One copy fewer and the list would have to grow during the
    // loop.
    for (int i = 0; i < 7; ++i) ASSERT_NE(PoolObjects::Spawn(Poolable::SplashHit_1, Vec3{}, 1), nullptr);
    EXPECT_EQ(PoolObjects::poolInstances[0]->size(), 7u) << "a fight within the count copies nothing";
    EXPECT_EQ(log.errors(), 0u);
}

// The opposite case, fewer counts than templates, is allowed. A surplus count belongs to no
// template, so loading fails with a message that names the field and both numbers.
TEST_F(Pool, MoreCountsThanTemplatesStopsTheLoad) {
    const std::string error = loadError(R"({"objects": [{"name": "Pool", "components": [{"type": "PoolObjects",
        "counts": [4, 4], "templates": ["SplashHit_1"]}]}]})");
    EXPECT_NE(error.find("PoolObjects.counts"), std::string::npos) << error;
    EXPECT_NE(error.find("2 counts for 1 templates"), std::string::npos) << error;
}

TEST_F(Pool, NinthRequestGrowsByOneAndAllComeBackFree) {
    loadPool(8);
    std::vector<Object*> copies;
    // The first eight requests use up the filled list and the ninth adds a copy. Each gets its own
    // position and one second before it returns.
    for (int i = 0; i < 9; ++i) copies.push_back(PoolObjects::Spawn(Poolable::SplashHit_1, Vec3{1.0f * i, 2}, 1));
    ASSERT_EQ(PoolObjects::poolInstances[0]->size(), 9u);
    EXPECT_EQ(freeCount(0), 0u);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(copies[i], nullptr);
        EXPECT_TRUE(copies[i]->activeSelf());
        EXPECT_EQ(copies[i]->transform().position(), (Vec3{1.0f * i, 2}));
    }
    // Compares each of the 36 pairs, so no copy was handed out twice while it was busy.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 9; ++j) EXPECT_NE(copies[i], copies[j]);

    // Checked on both sides of the one-second lifetime: at 0.9 s all nine are busy, at 1.1 s all
    // are free.
    seconds(0.9);
    EXPECT_EQ(freeCount(0), 0u);
    seconds(0.2);
    EXPECT_EQ(PoolObjects::poolInstances[0]->size(), 9u);
    EXPECT_EQ(freeCount(0), 9u);
    for (Object* c : copies) {
        // A returned copy is put back under the pool at local zero. The list keeps the ninth copy
        // instead of shrinking to eight.
        EXPECT_EQ(c->parent(), &pool());
        EXPECT_EQ(c->transform().localPosition(), (Vec3{0, 0, 0}));
    }
}

TEST_F(Pool, UnknownTemplateIsRegisteredAndItsCopyReused) {
    loadPool(2);
    Template* extra = tpl("Extra");
    Object& enemy = *scene().find("Enemy");
    Object* first = PoolObjects::Spawn(extra, &enemy, Vec3{5, 1}, 90, 0.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Extra(Clone)");
    // A spawn by template makes the copy a real child of the given parent. A spawn by kind, tested
    // further down, leaves it under the pool and lets it follow.
    EXPECT_EQ(first->parent(), &enemy);
    EXPECT_FLOAT_EQ(first->transform().rotationZ(), 90);
    // Taken as a reference, so the size check at the end sees what the second request did to the
    // list.
    auto& templates = pool().get<PoolObjects>()->templates;
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[2], extra);
    ASSERT_EQ(PoolObjects::poolInstances.size(), 3u);
    EXPECT_EQ(PoolObjects::poolInstances[2]->size(), 1u);

    seconds(0.6);
    EXPECT_FALSE(first->activeSelf());
    // The only copy has returned after its 0.5 s, so it is handed out again. It comes back active
    // and under the pool, no longer under the enemy.
    Object* second = PoolObjects::GetObject(extra);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->parent(), &pool());
    EXPECT_EQ(templates.size(), 3u);
    EXPECT_EQ(PoolObjects::poolInstances[2]->size(), 1u);
}

TEST_F(Pool, TakingAFreeCopyNeverGrowsAndNeedsARegisteredTemplate) {
    loadPool(2);
    Template* splash = tpl("SplashHit_1");
    Object* a = PoolObjects::Spawn(splash, Vec3{1, 1});
    Object* b = PoolObjects::Spawn(splash, Vec3{2, 2});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(b->transform().position(), (Vec3{2, 2}));
    // Both copies are busy. This overload, which has no lifetime, returns null instead of adding a
    // third, and logs nothing.
    EXPECT_EQ(PoolObjects::Spawn(splash, Vec3{3, 3}), nullptr);
    EXPECT_EQ(PoolObjects::poolInstances[0]->size(), 2u);
    // No return timer: still busy long after.
    seconds(6);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(log.errors(), 0u);

    // An unregistered template is an error here and is not added, whereas a spawn with parent and
    // lifetime registers it.
    EXPECT_EQ(PoolObjects::Spawn(tpl("Extra"), Vec3{1, 1}), nullptr);
    EXPECT_EQ(log.errors(), 1u);
    EXPECT_EQ(pool().get<PoolObjects>()->templates.size(), 2u);
}

TEST_F(Pool, DelayedSpawnWaitsItsDelay) {
    loadPool(1);
    // The list holds a single copy, so the delayed spawn can take no other and this pointer can be
    // watched.
    Object* wave = PoolObjects::poolInstances[1]->front().get();
    PoolObjects::Spawn(tpl("SplashHitWave"), Vec3{4, 4}, 0.3f);
    // Looked at before and after the 0.3 s delay, at 0.25 s and at 0.35 s.
    seconds(0.25);
    EXPECT_FALSE(wave->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(wave->activeSelf());
    EXPECT_EQ(wave->transform().position(), (Vec3{4, 4}));
}

TEST_F(Pool, KindWithoutTemplateLogsAndSpawnsNothing) {
    loadPool(1);
    EXPECT_EQ(PoolObjects::Spawn(Poolable::SplashHit_3, Vec3{1, 1}, 1), nullptr);
    EXPECT_EQ(PoolObjects::Spawn(Poolable::SplashHit_3, scene().find("Enemy"), Vec3{1, 1}, 1), nullptr);
    EXPECT_EQ(PoolObjects::GetObject(Poolable::SplashHit_5), nullptr);
    // Three requests give three errors: two for SplashHit_3, with and without a parent, and one
    // for SplashHit_5.
    EXPECT_EQ(log.errors(), 3u);
    EXPECT_EQ(log.count("Префаб [SplashHit_3] не найден !"), 2u);
    EXPECT_TRUE(log.contains("Префаб [SplashHit_5] не найден !"));
    // The request with a parent must not leave a follower entry behind for a copy that was never
    // made.
    EXPECT_TRUE(PoolObjects::updateData.empty());
}

TEST_F(Pool, CopyDestroyedWithItsParentLeavesTheListAndIsNeverReturned) {
    loadPool(2);
    Object& enemy = *scene().find("Enemy");
    Object* copy = PoolObjects::Spawn(tpl("SplashHit_1"), &enemy, Vec3{5, 1}, 0, 0.5f);
    ASSERT_NE(copy, nullptr);
    ink::destroy(enemy);
    frames(1);
    // The copy was a child of the enemy and died with it. Its entry is dropped, which takes the
    // list from 2 to 1.
    EXPECT_EQ(PoolObjects::poolInstances[0]->size(), 1u);
    seconds(1);  // the return timer finds the copy gone
    EXPECT_EQ(PoolObjects::poolInstances[0]->size(), 1u);
    // What remains is one SplashHit_1 and two SplashHitWave; no replacement was made for the lost
    // copy.
    EXPECT_EQ(pool().childCount(), 3u);
    EXPECT_EQ(log.errors(), 0u);
}

TEST_F(Pool, FollowerTakesItsParentsPositionButKeepsItsRotation) {
    loadPool(1);
    Object& enemy = *scene().find("Enemy");
    Object* wave = PoolObjects::Spawn(Poolable::SplashHitWave, &enemy, Vec3{5, 1}, 0.5f);
    ASSERT_NE(wave, nullptr);
    // The copy is not attached to the enemy. An entry in updateData ties the two together, and the
    // position is copied over each frame.
    EXPECT_EQ(wave->parent(), &pool());
    ASSERT_EQ(PoolObjects::updateData.size(), 1u);
    EXPECT_EQ(PoolObjects::updateData[0].poolable.get(), wave);

    enemy.transform().setPosition({7, 3});
    enemy.transform().setEuler({0, 0, 80});
    frames(1);
    EXPECT_EQ(wave->transform().position(), (Vec3{7, 3}));
    // The enemy was turned to 80 degrees, but the copy keeps its own 30.
    EXPECT_FLOAT_EQ(wave->transform().rotationZ(), 30);
    enemy.transform().setPosition({8, 2});
    frames(1);
    EXPECT_EQ(wave->transform().position(), (Vec3{8, 2}));

    seconds(0.6);
    EXPECT_TRUE(PoolObjects::updateData.empty());
    EXPECT_FALSE(wave->activeSelf());
    // Moved once more after the lifetime, to show that the returned copy no longer follows and
    // stays at local zero.
    enemy.transform().setPosition({9, 9});
    frames(1);
    EXPECT_EQ(wave->transform().localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(Pool, FollowerOfAVanishedParentIsLoggedUntilItsLifetimeEnds) {
    loadPool(1);
    Object& enemy = *scene().find("Enemy");
    // Lives for 0.1 s, long enough for the three frames below to pass while its parent is already
    // gone.
    PoolObjects::Spawn(Poolable::SplashHit_1, &enemy, Vec3{5, 1}, 0.1f);
    ink::destroy(enemy);
    frames(3);
    const std::size_t logged = log.count("null SplashHit_1(Clone)");
    // More than one line shows that the missing parent is reported frame after frame. The exact
    // number is left open.
    EXPECT_GE(logged, 2u);
    seconds(0.2);
    EXPECT_TRUE(PoolObjects::updateData.empty());
    // The count is taken after the follower's time is up; three more frames must not add to it.
    const std::size_t after = log.count("null SplashHit_1(Clone)");
    frames(3);
    EXPECT_EQ(log.count("null SplashHit_1(Clone)"), after);
    EXPECT_EQ(log.errors(), 0u);
}

TEST_F(Pool, DeactivatingThePoolForgetsTheFollowers) {
    loadPool(1);
    PoolObjects::Spawn(Poolable::SplashHit_1, scene().find("Enemy"), Vec3{5, 1}, 1);
    ASSERT_EQ(PoolObjects::updateData.size(), 1u);
    // Followers are held in a static list, so it has to be emptied when the pool stops and not
    // only when lifetimes run out.
    pool().setActive(false);
    EXPECT_TRUE(PoolObjects::updateData.empty());
}

TEST_F(Pool, WithoutAPoolRequestsReportAndSpawnNothing) {
    loadSceneJson(R"({"objects": [{"name": "Enemy"}]})");
    frames(1);
    EXPECT_EQ(PoolObjects::Spawn(Poolable::SplashHit_1, Vec3{1, 1}, 1), nullptr);
    EXPECT_EQ(PoolObjects::GetObject(tpl("Extra")), nullptr);
    // One error for each request, whether it names a kind or a template.
    EXPECT_EQ(log.errors(), 2u);
}

TEST(FindChildHelper, ChildrenComeAfterTheirDescendantsAndCallsAppend) {
    // Set before the engine is built, so that its start-up messages are silenced too.
    ink::log::setQuiet(true);
    ink::Engine engine(ink::test::testConfig());
    ink::Scene& s = engine.scene();
    Object& root = s.createObject("Root");
    Object& a = s.createObject("A", &root);
    Object& a1 = s.createObject("A1", &a);
    Object& b = s.createObject("B", &root);
    Object& b1 = s.createObject("B1", &b);
    Object& b2 = s.createObject("B2", &b);
    Object& b21 = s.createObject("B21", &b2);

    FindChildHelper helper;
    EXPECT_EQ(helper.FindChild(&a), (std::vector<Object*>{&a1}));
    // The leading a1 is left from the call before, because a helper keeps its result list and
    // appends to it. The second call adds a1, a, b1, b21, b2, b: each object follows its own
    // descendants, and the root is left out.
    EXPECT_EQ(helper.FindChild(&root), (std::vector<Object*>{&a1, &a1, &a, &b1, &b21, &b2, &b}));
    // A new helper starts with an empty list, and an object without children adds nothing to it.
    EXPECT_EQ(FindChildHelper().FindChild(&a1), (std::vector<Object*>{}));
}

}  // namespace
