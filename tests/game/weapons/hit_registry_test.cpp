// The once-per-swing hit registry and the state tracker that empties it when
// an attack state is left.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/weapons/DamageHelper.h"
#include "tests/support/SceneFixture.h"

namespace {

// Stands in for an enemy: the hit rule an enemy applies when the blade
// touches one of its colliders.
class Target : public ink::Component {
public:
    int hits = 0;
    void touchedByBlade() {
        if (DamageHelper::IsDamaged(this)) return;
        DamageHelper::AddDamaged(this);
        ++hits;
    }
};

}  // namespace

INK_COMPONENT(Target) {}

namespace {

class HitRegistry : public ink::test::SceneFixture {
protected:
    HitRegistry() : SceneFixture(INK_TEST_CONTENT_DIR_WEAPONS) {}

    void loadFight() {
        loadSceneJson(R"({"objects": [
            {"name": "Fighter", "components": [{"type": "Animator", "controller": "Fighter/Fighter"}],
             "children": [{"name": "Sword", "tag": "weapon", "components": [{"type": "BoxCollider"}]}]},
            {"name": "A", "components": [{"type": "Target"}]},
            {"name": "B", "components": [{"type": "Target"}]}]})");
        frames(1);
    }
    ink::Animator& fighter() { return *scene().find("Fighter")->get<ink::Animator>(); }
    Target& target(const char* name) { return *scene().find(name)->get<Target>(); }
    bool bladeOn() { return scene().find("Sword")->get<ink::Collider>()->enabled(); }
};

TEST_F(HitRegistry, ListsEachEnemyOnceUntilCleared) {
    loadFight();
    Target& a = target("A");
    Target& b = target("B");
    EXPECT_FALSE(DamageHelper::IsDamaged(&a));
    DamageHelper::AddDamaged(&a);
    EXPECT_TRUE(DamageHelper::IsDamaged(&a));
    EXPECT_FALSE(DamageHelper::IsDamaged(&b));
    EXPECT_FALSE(DamageHelper::IsDamaged(nullptr));
    DamageHelper::AddDamaged(nullptr);
    EXPECT_EQ(DamageHelper::damaged.size(), 1u) << "nothing to list";

    // A listed enemy that is gone is not listed any more.
    DamageHelper::AddDamaged(&b);
    const ink::Component* gone = &b;
    scene().destroy(b.object());
    frames(1);
    EXPECT_FALSE(DamageHelper::IsDamaged(gone));
    EXPECT_TRUE(DamageHelper::IsDamaged(&a));

    DamageHelper::ClearDamaged();
    EXPECT_FALSE(DamageHelper::IsDamaged(&a));
    EXPECT_TRUE(DamageHelper::damaged.empty());
}

TEST_F(HitRegistry, ASwingHitsEachEnemyOnceAndTheNextSwingAgain) {
    loadFight();
    Target& a = target("A");
    Target& b = target("B");
    EXPECT_FALSE(bladeOn());

    fighter().setTrigger("h1");
    frames(12);  // 0.2 s into the swing: the clip has the blade out
    ASSERT_TRUE(fighter().isInState("Strike1"));
    ASSERT_TRUE(bladeOn());
    // The blade crosses two colliders of A and one of B within the swing.
    a.touchedByBlade();
    b.touchedByBlade();
    frames(3);
    a.touchedByBlade();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);

    frames(30);  // the swing's state ends
    ASSERT_TRUE(fighter().isInState("Idle"));
    EXPECT_TRUE(DamageHelper::damaged.empty()) << "leaving the attack state clears the list";

    fighter().setTrigger("h3");
    frames(12);
    ASSERT_TRUE(fighter().isInState("Strike3"));
    a.touchedByBlade();
    a.touchedByBlade();
    EXPECT_EQ(a.hits, 2) << "the next swing hits it again, once";
}

TEST_F(HitRegistry, SwappingTheControllerMidSwingAlsoEndsTheSwing) {
    loadFight();
    fighter().setTrigger("h1");
    frames(12);
    target("A").touchedByBlade();
    ASSERT_FALSE(DamageHelper::damaged.empty());
    // An evolution or a death swaps the controller; the attack state is left.
    fighter().setController(engine().library().load<ink::RuntimeController>("Fighter/FighterStage2"));
    EXPECT_TRUE(DamageHelper::damaged.empty());
}

}  // namespace
