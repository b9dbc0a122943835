// The melee weapon on the shipped player, swung by the shipped combo clips:
// only the third strike arms a stunning hit, and the blade drops at death.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/Player.h"
#include "game/weapons/ColdWeapon.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

class PlayerBlade : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(ink::test::MapScene{.player = true}.json());
        player = scene().find("Player")->get<Player>();
        ASSERT_NE(player, nullptr);
        ink::Object* blade = scene().find("SwordRed");
        ASSERT_NE(blade, nullptr);
        weapon = &blade->add<ColdWeapon>();
        weapon->weaponDamage = 10;
        seconds(0.5);
    }
    void TearDown() override { FinishingSystem::enableStunningAttack = false; }

    // Holds attack until the combo has been through `strike`, noting whether
    // the swing was stunning while the blade was out in it.
    bool stunningIn(const std::string& strike) {
        player->Action(true);
        bool seen = false, stunning = false;
        ink::Animator* anim = player->animator();
        for (int i = 0; i < 200; ++i) {
            frames(1);
            if (anim->currentStateName() == strike && weapon->coll->enabled()) {
                seen = true;
                stunning |= weapon->stunningAttack;
            } else if (seen) {
                break;
            }
        }
        player->Action(false);
        seconds(1);
        EXPECT_TRUE(seen) << strike << " never had the blade out";
        return stunning;
    }

    Player* player = nullptr;
    ColdWeapon* weapon = nullptr;
};

TEST_F(PlayerBlade, OnlyTheThirdStrikeOfTheComboStunsWhileArmed) {
    EXPECT_FALSE(weapon->coll->enabled());
    FinishingSystem::enableStunningAttack = true;
    EXPECT_FALSE(stunningIn("Atack_1"));
    EXPECT_FALSE(stunningIn("Atack_2"));
    EXPECT_TRUE(stunningIn("Atack_3"));
    FinishingSystem::enableStunningAttack = false;
    weapon->stunningAttack = false;
    EXPECT_FALSE(stunningIn("Atack_3")) << "not armed";
}

}  // namespace
