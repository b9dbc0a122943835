// Blood from the pool and one-shot particle effects, on the shipped
// templates: which list each form draws from, placement, return to the
// pool, the effect player's lookup messages and its copies' lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "game/core/PoolObjects.h"
#include "game/effects/Blood.h"
#include "game/effects/SpecialEffect3.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;
using ink::Template;
using ink::Vec3;

// Tests here work on the templates themselves, which the library hands out by path and which later
// copies are made from.
class Effects : public ink::test::SceneFixture {
protected:
    Template* tpl(const char* path) { return engine().library().load<Template>(path); }

    // A pool, the shipped Blood service and an enemy to bleed on.
    void loadBloodScene() {
        loadSceneJson(R"({"objects": [
            {"name": "Pool", "components": [{"type": "PoolObjects", "initCount": 2}]},
            {"template": "Effects/Blood"},
            {"name": "Enemy", "position": [4, 1]}]})");
        // One frame lets the pool and the Blood service start before a test reaches for
        // Blood::instance.
        frames(1);
    }
    Object& enemy() { return *scene().find("Enemy"); }
};

TEST_F(Effects, EachSpawnFormDrawsFromItsOwnList) {
    loadBloodScene();
    Blood* blood = Blood::instance.get();
    ASSERT_NE(blood, nullptr);
    // One template per list, so a copy's name tells the list it came from.
    blood->bloodsBurst = {tpl("Effects/Blood/BloodBurst1")};
    // The names of the forms and lists do not line up: BloodType::Simple draws from bloodsFlows,
    // just as Flows does, while bloodsSimple is reached only by the call without an angle. The
    // table below holds the code to that.
    blood->bloodsSimple = {tpl("Effects/Blood/BloodSimple1")};
    blood->bloodsFlows = {tpl("Effects/Blood/BloodFlow1")};

    struct Case {
        const char* form;
        Object* copy;
        const char* name;
        float angle;
    };
    // A world position away from the enemy at (4, 1). A copy parented to the enemy but placed in
    // world space needs a local offset of (0.5, 1), so mixing up the two spaces would show.
    const Vec3 at{4.5f, 2, 0};
    const Case cases[] = {
        {"Burst", Blood::Spawn(&enemy(), at, 30, BloodType::Burst), "BloodBurst1(Clone)", 30},
        {"default", Blood::Spawn(&enemy(), at, -45), "BloodBurst1(Clone)", -45},
        {"Simple", Blood::Spawn(&enemy(), at, 10, BloodType::Simple), "BloodFlow1(Clone)", 10},
        {"Flows", Blood::Spawn(&enemy(), at, 0, BloodType::Flows), "BloodFlow1(Clone)", 0},
        {"two arguments", Blood::Spawn(&enemy(), at), "BloodSimple1(Clone)", 0},
    };
    // All five copies were spawned while the table was built, before any frame, so none has aged
    // when it is checked.
    for (const Case& c : cases) {
        ASSERT_NE(c.copy, nullptr) << c.form;
        EXPECT_EQ(c.copy->name(), c.name) << c.form;
        EXPECT_EQ(c.copy->parent(), &enemy()) << c.form;
        EXPECT_TRUE(c.copy->activeSelf()) << c.form;
        EXPECT_NEAR(c.copy->transform().position().x, at.x, 1e-5f) << c.form;
        EXPECT_NEAR(c.copy->transform().position().y, at.y, 1e-5f) << c.form;
        // The wanted angle is normalized first, so that -45 is compared in the same range the
        // transform reports.
        EXPECT_NEAR(c.copy->transform().euler().z, ink::normalizeDegrees(c.angle), 1e-4f) << c.form;
    }
    frames(1);
    // Particles exist only after a frame has run. Their x must be near 4.5, so a system left
    // emitting from the enemy's or the pool's place would fail.
    const auto* burst = cases[0].copy->get<ink::ParticleSystem>();
    ASSERT_GT(burst->particleCount(), 0u) << "the copy plays where it was put";
    EXPECT_NEAR(burst->particles()[0].position.x, at.x, 0.2f);

    // Just past the lifetime of the copies, which were all spawned at the same moment, so one wait
    // covers them all.
    seconds(Blood::kLifetime + 0.1);
    for (const Case& c : cases) {
        EXPECT_FALSE(c.copy->activeSelf()) << c.form << " is back in the pool";
        // Going back also means leaving the enemy: the copy hangs under the pool again.
        EXPECT_EQ(c.copy->parent(), scene().find("Pool")) << c.form;
    }
}

TEST_F(Effects, ReusedBloodCopyBleedsAfresh) {
    loadBloodScene();
    // With a single template in the list, both spawns must ask for the same one, whatever the
    // random choice.
    Blood::instance->bloodsBurst = {tpl("Effects/Blood/BloodBurst1")};
    Object* first = Blood::Spawn(&enemy(), {4, 1, 0}, 0);
    frames(2);
    // The yardstick for the second use: the same two frames after a spawn must give the same
    // number, which leftover particles would raise.
    const std::size_t count = first->get<ink::ParticleSystem>()->particleCount();
    ASSERT_GT(count, 0u);
    seconds(Blood::kLifetime + 0.1);
    ASSERT_FALSE(first->activeSelf());
    // The particles are cleared when the copy goes back, not only when it is taken again.
    EXPECT_EQ(first->get<ink::ParticleSystem>()->particleCount(), 0u);

    Object* again = Blood::Spawn(&enemy(), {4, 1, 0}, 0);
    EXPECT_EQ(again, first) << "the returned copy is taken again";
    // Taking the copy again has to restart its system, which was emptied on return.
    EXPECT_TRUE(again->get<ink::ParticleSystem>()->isPlaying());
    frames(2);
    EXPECT_EQ(again->get<ink::ParticleSystem>()->particleCount(), count);
}

TEST_F(Effects, BloodWithoutItsServiceOrTemplatesSpawnsNothing) {
    loadSceneJson(R"({"objects": [{"name": "Pool", "components": [{"type": "PoolObjects"}]},
                                  {"name": "Enemy"}]})");
    frames(1);
    // The pool is there but no Blood service is, and both forms answer with null instead of
    // failing.
    EXPECT_EQ(Blood::Spawn(&enemy(), {}, 0), nullptr);
    EXPECT_EQ(Blood::Spawn(&enemy(), {}), nullptr);

    loadBloodScene();
    // Now the service is there but one list is empty; this gives null too, with a message naming
    // the list.
    Blood::instance->bloodsFlows.clear();
    log.clear();
    EXPECT_EQ(Blood::Spawn(&enemy(), {}, 0, BloodType::Flows), nullptr);
    EXPECT_TRUE(log.contains("Blood: bloodsFlows is empty"));
}

TEST_F(Effects, InstanceLookupReportsNoneOrMany) {
    struct Case {
        int players;
        const char* error;  // nullptr: none
    };
    for (const Case& c :
         {Case{0, "No SptcialEffects in the scene"}, Case{1, nullptr}, Case{2, "SpecialEffect more than one"}}) {
        // Builds one object per player, named Fx0, Fx1 and so on, with a comma before each but the
        // first; no players gives an empty object list.
        std::string objects;
        for (int i = 0; i < c.players; ++i)
            objects += std::string(i ? "," : "") + R"({"name": "Fx)" + std::to_string(i) +
                       R"(", "components": [{"type": "SpecialEffect3"}]})";
        loadSceneJson(R"({"objects": [)" + objects + "]}");
        log.clear();
        SpecialEffect3* fx = SpecialEffect3::Instance();
        if (c.players == 0) {
            EXPECT_EQ(fx, nullptr);
        } else {
            ASSERT_NE(fx, nullptr);
            // Two players are an error in the log, but the caller still gets a usable instance.
            EXPECT_EQ(&fx->object(), scene().find("Fx0")) << "the first one found";
        }
        if (c.error) {
            // An assertion, because the next lines read the first entry; it also demands that the
            // problem is reported once only.
            ASSERT_EQ(log.lines().size(), 1u) << c.players;
            EXPECT_EQ(log.lines()[0].text, c.error);
            EXPECT_EQ(log.lines()[0].level, ink::LogLevel::Error);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        if (fx) {
            // With the log emptied, a second call must return the same player silently. This holds
            // for two players as well: the complaint belongs to the lookup, not to every call.
            log.clear();
            EXPECT_EQ(SpecialEffect3::Instance(), fx);
            EXPECT_TRUE(log.lines().empty()) << "a live instance is not looked up again";
        }
    }
}

TEST_F(Effects, InstanceOfAnOldSceneIsLookedUpAgain) {
    loadSceneJson(R"({"objects": [{"template": "Effects/SpecialEffects"}]})");
    SpecialEffect3* first = SpecialEffect3::Instance();
    ASSERT_NE(first, nullptr);
    loadSceneJson(R"({"objects": [{"template": "Effects/SpecialEffects", "name": "Other"}]})");
    SpecialEffect3* second = SpecialEffect3::Instance();
    ASSERT_NE(second, nullptr);
    // Compared by name rather than by pointer, since a new object may land at the address of the
    // old one.
    EXPECT_EQ(second->object().name(), "Other");
}

TEST_F(Effects, ExplosionCopiesLiveAsLongAsTheirParticles) {
    loadSceneJson(R"({"objects": [{"template": "Effects/SpecialEffects"}, {"name": "SwordRed", "position": [1, 2]}]})");
    SpecialEffect3* fx = SpecialEffect3::Instance();
    ASSERT_NE(fx, nullptr);
    ASSERT_EQ(fx->effects.size(), 2u);
    // Lifetimes are read from the templates, so the waits below follow the content if it is
    // retuned.
    const float explosionLife = fx->effects[0]->root().get<ink::ParticleSystem>()->startLifetimeMultiplier;
    const float impactLife = fx->effects[1]->root().get<ink::ParticleSystem>()->startLifetimeMultiplier;
    // The waits further down are differences of these lifetimes, so the impact has to end before
    // the explosion does.
    ASSERT_GT(explosionLife, impactLife);

    fx->Explosion(Vec3{3, 4, 0});
    std::vector<Object*> made;
    for (const auto& root : scene().roots())
        if (root->name().ends_with("(Clone)")) made.push_back(root.get());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name(), "Explosion(Clone)") << "in the order of effects";
    EXPECT_EQ(made[1]->name(), "SpellImpact(Clone)");
    for (Object* o : made) {
        EXPECT_EQ(o->transform().position(), (Vec3{3, 4, 0}));
        EXPECT_EQ(o->transform().euler(), Vec3{});
    }
    // The raw pointers in made dangle once the copies are destroyed; these references turn false
    // instead and can be asked at any time.
    const ink::Ref<Object> explosion(made[0]), impact(made[1]);

    // Under a parent: the template's own local placement, moved with it.
    Template* aura = tpl("Effects/WeaponAura");
    // Changes the loaded template itself, before it is copied. The offset is not zero, so keeping
    // the local placement differs from landing on the sword's own position.
    aura->root().transform().setLocalPosition({0.5f, 0.25f, 0});
    Object* sword = scene().find("SwordRed");
    const ink::Ref<Object> attached(fx->Explosion(sword, aura));
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->parent(), sword);
    EXPECT_EQ(attached->transform().localPosition(), (Vec3{0.5f, 0.25f, 0}));
    const float auraLife = aura->root().get<ink::ParticleSystem>()->startLifetimeMultiplier;

    // The clock moves from 0.05 s before the impact's end to 0.05 s after it, and then by the
    // difference to the next lifetime, so each later check falls 0.05 s after the end of its copy.
    seconds(impactLife - 0.05);
    EXPECT_TRUE(impact);
    seconds(0.1);
    EXPECT_FALSE(impact);
    EXPECT_TRUE(explosion);
    seconds(explosionLife - impactLife);
    EXPECT_FALSE(explosion);
    seconds(auraLife - explosionLife);
    EXPECT_FALSE(attached);

    EXPECT_EQ(fx->Explosion(Vec3{}, nullptr), nullptr) << "no template, no effect";
}

}  // namespace
