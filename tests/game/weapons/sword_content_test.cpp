// The shipped sword: its item with three stages, the weapon object the
// player holds, and the evolution rig it plays its close-up on.
#include <gtest/gtest.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Scene.h"
#include "game/core/EventSystem.h"
#include "game/items/Item.h"
#include "game/weapons/ColdWeapon.h"
#include "tests/support/SceneFixture.h"

namespace {

// The asset test reads the item straight from the library and needs no scene, so the scene is
// built in load(), which the other two tests call first, and not in SetUp.
class SwordContent : public ink::test::SceneFixture {
protected:
    void load() {
        loadSceneJson(R"({"objects": [
            {"name": "Bus", "components": [{"type": "EventSystem"}]},
            {"name": "HUD"},
            {"name": "Fighter", "tag": "Player", "components": [{"type": "Stats"}],
             "children": [{"template": "Weapons/Sword"}]},
            {"template": "Weapons/EffectEvolutionWeapon"}]})");
        // One frame gives the new components their first run, so the tests see the weapon after it
        // has set itself up.
        frames(1);
    }
    // The library loads it as its base Item, and asset() then casts it down to Items::Weapon.
    Items::Weapon& sword() { return *asset<Items::Weapon, Item>("Sword"); }
};

TEST_F(SwordContent, TheItemHasThreeStagesEachLargerThanTheLast) {
    Items::Weapon& w = sword();
    EXPECT_EQ(w.titleName, "Sword");
    EXPECT_EQ(w.price, 0) << "the first weapon is free";
    EXPECT_GT(w.damage, 0);
    // This stops the test before the loop indexes sprites 0 to 2.
    ASSERT_EQ(w.sprites.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(w.runtimeAnimator[i], nullptr) << "stage " << i + 1;
        // Stage 1 has no stage before it, and i - 1 would wrap round at 0.
        if (i == 0) continue;
        EXPECT_GT(w.sprites[i].size.x, w.sprites[i - 1].size.x) << "stage " << i + 1;
        EXPECT_GT(w.sprites[i].size.y, w.sprites[i - 1].size.y) << "stage " << i + 1;
        EXPECT_NE(w.sprites[i].color, w.sprites[i - 1].color) << "stage " << i + 1;
    }
}

TEST_F(SwordContent, TheWeaponObjectIsWhatTheWeaponExpects) {
    load();
    ink::Object* s = scene().find("Sword");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tag(), "weapon");
    // Fatal on a wrong count, since children 0 and 3 are read below.
    ASSERT_EQ(s->childCount(), 4u) << "droppable";
    EXPECT_NE(s->child(0)->get<ink::ShapeRenderer>(), nullptr) << "child 0 is the blade";
    EXPECT_FALSE(s->child(3)->activeSelf()) << "the drop copy waits switched off";
    EXPECT_NE(s->child(3)->get<ink::ShapeRenderer>(), nullptr);
    auto* weapon = s->get<ColdWeapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_FALSE(s->get<ink::BoxCollider>()->enabled()) << "off until a swing";
    EXPECT_EQ(weapon->damage, weapon->weaponDamage) << "no upgrade yet";

    // The rig is found and its close-up camera is off.
    EXPECT_FALSE(
        log.contains("(-= WARNING!!! =-) - Не работает эффект эволюции так как не найден объект "
                     "|[Effect Evolution Weapon]|"));
    // Fatal, because the next line reads the rig through this pointer.
    ASSERT_NE(weapon->effect.get(), nullptr);
    EXPECT_FALSE(weapon->effect->child(0)->activeSelf());
    EXPECT_NE(weapon->sparks.get(), nullptr);
}

TEST_F(SwordContent, AnEvolutionOnTheShippedRigEndsAtNormalTime) {
    load();
    auto* weapon = scene().find("Sword")->get<ColdWeapon>();
    Items::Weapon& w = sword();
    // From level 3 with 30 experience, the single kill event below must start the evolution at
    // once: no frame runs before effectPlaying() is checked.
    w.currentLvl = 3;
    w.exp = 30;
    // The weapon gets a pointer to the same item as w, so the stage it reaches can be read back
    // from w.
    weapon->itemWeapon = &w;
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, {1, 1});
    ASSERT_TRUE(weapon->effectPlaying());
    // The cap of 1000 frames, about 16.7 s at 1/60 s each, makes an effect that never ends fail
    // the next check instead of hanging the test.
    for (int i = 0; i < 1000 && weapon->effectPlaying(); ++i) frames(1);
    EXPECT_FALSE(weapon->effectPlaying());
    EXPECT_EQ(clock().timeScale(), 1);
    EXPECT_EQ(w.evolutionLvl, 2);
    // evolutionLvl counts from 1 and sprites from 0, so level 2 shows sprites[1] on the blade.
    EXPECT_EQ(scene().find("Sword")->child(0)->get<ink::ShapeRenderer>()->size.x, w.sprites[1].size.x);
}

}  // namespace
