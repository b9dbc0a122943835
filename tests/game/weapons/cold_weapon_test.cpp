// The player's melee weapon on a small fighter: damage from the upgrade,
// the armed third strike, experience and evolution with and without the
// close-up, and the blade dropped at death.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Scene.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Image.h"
#include "game/core/EventSystem.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/Item.h"
#include "game/weapons/ColdWeapon.h"
#include "tests/support/SceneFixture.h"

namespace {

// A fighter tagged "Player" with its Stats and a sword of four children,
// and, when asked, the evolution rig and the cameras it raises.
std::string fightScene(float damageFactor, bool withRig) {
    // The text stops inside the objects array so that the rig can be appended to it. The sword's
    // configured damage of 7 differs from its weaponDamage of 10, which lets a test tell a
    // computed damage from an untouched one.
    std::string s = R"({"objects": [
        {"name": "Bus", "components": [{"type": "EventSystem"}]},
        {"name": "HUD"},
        {"name": "Player", "tag": "Player", "components": [
            {"type": "Stats", "damageFactor": )" +
                    std::to_string(damageFactor) + R"(},
            {"type": "Animator", "controller": "Fighter/Fighter"}],
         "children": [
            {"name": "Sword", "tag": "weapon", "components": [
                {"type": "BoxCollider"}, {"type": "ColdWeapon", "weaponDamage": 10, "damage": 7}],
             "children": [
                {"name": "Blade", "components": [{"type": "ShapeRenderer", "sortingOrder": 2,
                                                  "size": [1.5, 0.1], "color": [0.4, 0.4, 0.4, 1]}]},
                {"name": "Guard"}, {"name": "Grip"},
                {"name": "Dropped", "active": false, "components": [{"type": "ShapeRenderer"}]}]}]})";
    // The rig starts with a comma because it continues the objects array. Its height of 888, the
    // camera priority of 3 and the sparks' speed of 1.5 are the values the close-up changes and
    // has to put back, and the tests compare against these same numbers.
    if (withRig)
        s += R"(,
        {"name": "Main Camera", "position": [3, 2], "components": [{"type": "Camera", "orthographicSize": 6}]},
        {"name": "CM vcam2 Near Weapon", "components": [{"type": "VirtualCamera", "priority": 3}]},
        {"name": "Effect Evolution Weapon", "position": [0, 888], "children": [
            {"name": "Close Camera", "components": [{"type": "Camera", "overlay": true}]},
            {"name": "Overlay", "children": [
                {"name": "Image", "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
                 "children": [{"name": "LevelUp", "active": false}]},
                {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnActivate": false,
                                                   "simulationSpeed": 1.5}]}]}]})";
    // Closes the objects array and the root object, whether or not the rig was added.
    return s + "]}";
}

// Drives the weapon through events and frames and reads the result from the scene, the clock and
// the store. The accessors look objects up by name at each call, so they follow a newly loaded
// scene, but they dereference the result unchecked and need a scene that holds those names.
class ColdWeaponTest : public ink::test::SceneFixture {
protected:
    ColdWeaponTest() : SceneFixture(INK_TEST_CONTENT_DIR_WEAPONS) {}

    // Runs one frame after loading so that the components have started before a test looks at
    // them. The default factor of 0 gives no upgrade bonus.
    void load(float damageFactor = 0, bool withRig = false) {
        loadSceneJson(fightScene(damageFactor, withRig));
        frames(1);
    }
    ColdWeapon& weapon() { return *scene().find("Sword")->get<ColdWeapon>(); }
    ink::Animator& animator() { return *scene().find("Player")->get<ink::Animator>(); }
    ink::ShapeRenderer& bladeRenderer() { return *scene().find("Blade")->get<ink::ShapeRenderer>(); }
    // Hands out the shared asset, not a copy: the preset test compares its address with the
    // sword's itemWeapon. Changes a test makes to it are therefore what the weapon sees.
    Items::Weapon& item(const char* name = "Blade") { return *asset<Items::Weapon, Item>(name); }
    // The item one kill short of its next stage, equipped on the sword.
    Items::Weapon& equipNearStage3() {
        // Level 6 with 60 experience at stage 2: the next kill brings level 7, experience 1 and
        // stage 3, stored as "False;7;1;3".
        Items::Weapon& w = item();
        w.currentLvl = 6;
        w.exp = 60;
        w.evolutionLvl = 2;
        // Assigning the field does not equip the item: the animator and the blade keep their old
        // look until the weapon applies a stage. The finishing move test relies on this when it
        // expects no sprite.
        weapon().itemWeapon = &w;
        return w;
    }
    ink::SettingsStore& store() { return ink::settings(); }
    // Raises the event without a real enemy. The weapon gains one experience for the kill whatever
    // the payload says, as the step from 4 to 5 in the preset test shows.
    void kill() { EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, {5, 3}); }
    ink::VirtualCamera& nearCamera() { return *scene().find("CM vcam2 Near Weapon")->get<ink::VirtualCamera>(); }
    // Until the effect lets go of time, at most `limit` frames.
    int framesUntilEffectEnds(int limit = 1000) {
        int n = 0;
        // The limit keeps an effect that fails to end from hanging the run. Reaching it is not
        // reported here, so callers check effectPlaying() themselves afterwards.
        while (weapon().effectPlaying() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(ColdWeaponTest, DamageComesFromTheBaseAndTheUpgrade) {
    // The expected bonuses fit 100 * x / (x + 3), with x a tenth of the factor: factor 10 gives
    // 100 / 4 = 25. A base of 40 takes that whole and ends at 65, while a base of 10 is smaller
    // than the bonus, so 25 shrinks to 15 and the damage is 25.
    struct Case {
        float base, factor, want;
    } cases[] = {
        {10, 0, 10},                                 // no upgrade, no bonus
        {10, 10, 25},                                // bonus 25 above the base: compressed to 10 + 50/10
        {40, 10, 65},                                // bonus 25 kept whole
        {200, 1e6f, 200 + 100 * 1e5f / (1e5f + 3)},  // approaches 100
        {0, 10, 0},                                  // no base: no bonus rather than an endless one
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Weapon::DamageFor(c.base, c.factor), c.want) << c.base << " with " << c.factor;

    load(10);
    // Base 10 plus the compressed bonus of 15 replaces the configured 7.
    EXPECT_FLOAT_EQ(weapon().damage, 25) << "the player's Stats at the first run";
    EXPECT_FALSE(weapon().coll->enabled()) << "the attack clips switch the collider on";
}

TEST_F(ColdWeaponTest, AProjectileHitsWithItsBaseDamageAlone) {
    loadSceneJson(R"({"objects": [
        {"name": "Player", "tag": "Player", "components": [{"type": "Stats", "damageFactor": 10}]},
        {"name": "Bolt", "components": [{"type": "CircleCollider"},
                                        {"type": "PlayerBullet", "weaponDamage": 6, "damage": 1}]}]})");
    frames(1);
    ink::Object& bolt = *scene().find("Bolt");
    // The base of 6 replaces the configured 1, and the player's factor of 10 is left out even
    // though the Stats are in the scene.
    EXPECT_EQ(bolt.get<Weapon>()->damage, 6) << "no upgrade bonus";
    EXPECT_TRUE(bolt.get<ink::Collider>()->enabled()) << "the collider stays as configured";
}

TEST_F(ColdWeaponTest, WithoutPlayerStatsTheConfiguredDamageStays) {
    loadSceneJson(R"({"objects": [{"name": "Sword", "components": [{"type": "ColdWeapon", "weaponDamage": 10,
                                                                      "damage": 7}]}]})");
    frames(1);
    // The damage is left at 7, not even reset to the base of 10. The scene also has no collider,
    // animator or event bus, so the weapon has to start without them.
    EXPECT_EQ(scene().find("Sword")->get<ColdWeapon>()->damage, 7);
}

TEST_F(ColdWeaponTest, AnUnequippedBladeTakesThePresetsWeapon) {
    // Written before the scene loads, so the stored progress is there when the weapon is equipped.
    // The last three fields are level, experience and stage: level 2, experience 4, stage 2.
    store().setString("Blade", "True;2;4;2");
    // The sword names neither an item nor a damage, so both must come from the player's "Loadout".
    loadSceneJson(R"({"objects": [
        {"name": "Bus", "components": [{"type": "EventSystem"}]},
        {"name": "Player", "tag": "Player", "components": [
            {"type": "Stats", "damageFactor": 10}, {"type": "Animator", "controller": "Fighter/Fighter"},
            {"type": "Player", "equipment": "Loadout"}],
         "children": [{"name": "Sword", "components": [{"type": "BoxCollider"}, {"type": "ColdWeapon"}],
                       "children": [{"name": "Blade", "components": [{"type": "ShapeRenderer"}]}]}]}]})");
    frames(1);
    Items::Weapon& w = item();
    EXPECT_EQ(weapon().itemWeapon, &w);
    EXPECT_FLOAT_EQ(weapon().damage, 25) << "the item's damage 10 with the upgrade";
    // Sprites are indexed from zero and stages from one, so stage 2 shows sprites[1].
    EXPECT_EQ(weapon().GetWeaponSprite(), &w.sprites[1]) << "the stored stage's look";
    kill();
    // One kill moves the experience from 4 to 5 and is written to the store at once; level and
    // stage stay.
    EXPECT_EQ(ink::settings().getString("Blade"), "True;2;5;2");
}

TEST_F(ColdWeaponTest, OnlyTheThirdStrikeStunsAndOnlyWhileArmed) {
    load();
    struct Case {
        const char* trigger;
        bool armed, before, want;
    } cases[] = {
        {"h3", true, false, true},                               // "FighterAtack_3": the third strike
        {"h3", false, false, false},                             // not armed: left as it was
        {"h3", false, true, true},   {"h1", true, true, false},  // another strike clears it
        {"lead", true, true, false},                             // "Atack_3Lead": only at the very start
    };
    for (const Case& c : cases) {
        // The cases share one scene, so the fighter must be back in idle before the next trigger.
        SCOPED_TRACE(c.trigger);
        FinishingSystem::enableStunningAttack = c.armed;
        // Preset to a known value so that a flag left alone can be told from one that was set or
        // cleared: the two unarmed third strikes start from false and from true and must keep
        // both.
        weapon().stunningAttack = c.before;
        animator().setTrigger(c.trigger);
        frames(12);  // the blade is out
        // The flag is decided while the collider is on, so a swing that has not got that far would
        // prove nothing.
        ASSERT_TRUE(weapon().coll->enabled());
        EXPECT_EQ(weapon().stunningAttack, c.want);
        frames(30);  // back to idle, blade in
    }
    // Between swings the flag keeps its last value.
    weapon().stunningAttack = true;
    frames(5);
    EXPECT_TRUE(weapon().stunningAttack);
}

TEST_F(ColdWeaponTest, KillsGiveExperienceAndAnEvolutionWithoutTheRigSwitchesAtOnce) {
    load();
    // The missing rig is reported at startup, before any kill has asked for the effect.
    EXPECT_TRUE(log.contains(
        "(-= WARNING!!! =-) - Не работает эффект эволюции так как не найден объект |[Effect Evolution Weapon]|"));
    Items::Weapon& w = item();
    weapon().itemWeapon = &w;
    kill();
    EXPECT_EQ(w.exp, 1);
    EXPECT_EQ(ink::settings().getString("Blade"), "False;1;1;1");

    equipNearStage3();
    kill();
    EXPECT_EQ(w.evolutionLvl, 3);
    // No frame has run since the kill, so without the rig the new stage is applied inside the
    // event itself.
    EXPECT_EQ(animator().runtimeController()->name(), "FighterStage3");
    EXPECT_EQ(weapon().GetWeaponSprite(), &w.sprites[2]);
    EXPECT_EQ(bladeRenderer().size.x, 3) << "the third stage's look";
    EXPECT_EQ(weapon().weaponDamage, 10);

    // Unsubscribed while inactive.
    weapon().object().setActive(false);
    kill();
    // The 1 is what the evolving kill left behind; a weapon still listening would have made it 2.
    EXPECT_EQ(w.exp, 1);
}

TEST_F(ColdWeaponTest, AStageWithTheSameControllerDoesNotCutTheSwing) {
    load();
    Items::Weapon& w = equipNearStage3();
    // Stage 3 uses runtimeAnimator[2]. Giving it the controller already in use leaves the sprite
    // as the one thing to change.
    w.runtimeAnimator[2] = animator().runtimeController();
    animator().setTrigger("h1");
    frames(6);
    // The fighter must really be in the swing before the kill, or the later check could not show
    // that the swing went on.
    ASSERT_TRUE(animator().isInState("Strike1"));
    kill();
    EXPECT_EQ(w.evolutionLvl, 3);
    EXPECT_TRUE(animator().isInState("Strike1"));
    EXPECT_EQ(weapon().GetWeaponSprite(), &w.sprites[2]);
}

TEST_F(ColdWeaponTest, AnEvolutionDuringAFinishingMoveKeepsTheLook) {
    load(0, true);
    Items::Weapon& w = equipNearStage3();
    // Set before the kill, because the weapon looks at it when the item evolves. The rig is
    // present here, so this flag alone is what holds the close-up back.
    FinishingSystem::globalEpic = true;
    kill();
    EXPECT_EQ(w.evolutionLvl, 3) << "the item evolves and is saved";
    EXPECT_EQ(ink::settings().getString("Blade"), "False;7;1;3");
    EXPECT_FALSE(weapon().effectPlaying());
    EXPECT_EQ(animator().runtimeController()->name(), "Fighter");
    EXPECT_EQ(weapon().GetWeaponSprite(), nullptr);
    EXPECT_TRUE(scene().find("HUD")->activeSelf());
}

TEST_F(ColdWeaponTest, TheCloseUpSlowsTimeAndPutsEverythingBack) {
    load(0, true);
    Items::Weapon& w = equipNearStage3();
    ink::Object& fx = *scene().find("Effect Evolution Weapon");
    ink::Object& hud = *scene().find("HUD");
    // The rig is reached by child index, so these paths depend on the order in fightScene: the
    // camera first, then the overlay with the image and the sparks.
    ink::Object& closeUp = *fx.child(0);
    ink::Object& text = *fx.child(1)->child(0)->child(0);
    auto& overlay = *fx.child(1)->child(0)->get<ink::Image>();
    auto& sparks = *fx.child(1)->child(1)->get<ink::ParticleSystem>();
    EXPECT_FALSE(closeUp.activeSelf()) << "the close-up camera waits switched off";

    kill();
    // The effect begins within the kill event, and the checks down to the sorting order need no
    // frame to pass.
    ASSERT_TRUE(weapon().effectPlaying());
    EXPECT_FALSE(hud.activeSelf());
    EXPECT_TRUE(closeUp.activeSelf());
    EXPECT_EQ(fx.transform().position().y, 0);
    EXPECT_EQ(nearCamera().priority, 11);
    EXPECT_EQ(bladeRenderer().sortingOrder, 18);

    // The first step ran with the kill, one more each frame.
    frames(24);
    // 25 steps leave the time scale at 0.5, the fixed step at 0.01 and the overlay's alpha at
    // 0.375. The fixed step shrinks with the time scale.
    EXPECT_NEAR(clock().timeScale(), 1 - 25 / 50.0f, 1e-4f) << "easing down a fiftieth per frame";
    EXPECT_NEAR(clock().fixedDeltaTime(), 0.02f * (1 - 25 / 50.0f), 1e-6f);
    EXPECT_NEAR(overlay.color.a, 25 * 0.015f, 1e-4f);
    EXPECT_EQ(closeUp.transform().position().x, 3) << "the close-up stands where the main camera does";
    EXPECT_EQ(closeUp.get<ink::Camera>()->orthographicSize, 6);

    frames(26);  // 50 steps: the slowest pace, the text and the sparks
    EXPECT_TRUE(text.activeSelf());
    // Fifty steps of a fiftieth would reach 0, which would stop the game; the scale is held at
    // 0.01 instead.
    EXPECT_NEAR(clock().timeScale(), 0.01f, 1e-6f);
    EXPECT_NEAR(clock().fixedDeltaTime(), 0.0002f, 1e-7f);
    // 1.5 divided by the time scale of 0.01 is 150, so the sparks run at their normal pace while
    // the game crawls.
    EXPECT_FLOAT_EQ(sparks.simulationSpeed, 150);
    EXPECT_TRUE(sparks.isPlaying());
    frames(2);
    // The sprite changes during the close-up, but the controller follows later, after the effect
    // has ended.
    EXPECT_EQ(weapon().GetWeaponSprite(), &w.sprites[2]) << "the new look under the slowed sparks";

    framesUntilEffectEnds();
    EXPECT_FALSE(weapon().effectPlaying());
    // Compared exactly: time must return to its full value, not merely ease close to it.
    EXPECT_EQ(clock().timeScale(), 1);
    EXPECT_EQ(clock().fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(hud.activeSelf());
    EXPECT_FALSE(closeUp.activeSelf());
    EXPECT_FALSE(text.activeSelf());
    EXPECT_EQ(fx.transform().position().y, 888);
    EXPECT_EQ(nearCamera().priority, 3);
    EXPECT_EQ(bladeRenderer().sortingOrder, 2);
    EXPECT_NEAR(overlay.color.a, 0, 1e-4f);
    EXPECT_FLOAT_EQ(sparks.simulationSpeed, 1.5f) << "the next evolution's sparks run at the same pace";
    EXPECT_EQ(animator().runtimeController()->name(), "Fighter") << "re-equipped only after 0.8 s";
    // Just past the 0.8 s delay, which starts when the effect ends.
    seconds(0.85);
    EXPECT_EQ(animator().runtimeController()->name(), "FighterStage3");
}

// A finishing move that starts between the close-up and the new stage plays
// its own controller; the stage must not be swapped in under it, or the
// move never reaches its end and the level stays in the close-up.
TEST_F(ColdWeaponTest, TheNewStageWaitsForAFinishingMoveBegunAfterTheCloseUp) {
    load(0, true);
    Items::Weapon& w = equipNearStage3();
    ink::RuntimeController* own = animator().runtimeController();
    // Stage 2's controller plays the part of a finishing move. The three controllers must differ,
    // or the comparisons below could not tell which one is running.
    ink::RuntimeController* move = w.runtimeAnimator[1];
    ASSERT_TRUE(own && move && move != own && move != w.runtimeAnimator[2]);
    kill();
    framesUntilEffectEnds();
    ASSERT_FALSE(weapon().effectPlaying());

    // The move takes the player's animator, as the finishing system does.
    FinishingSystem::globalEpic = true;
    animator().setController(move);
    // Two seconds is well past the 0.8 s delay, so a stage that did not wait for the move would
    // have been swapped in by now.
    seconds(2);
    EXPECT_EQ(animator().runtimeController(), move) << "the move keeps its controller to its end";

    // The move ends and gives the player's controller back: the stage follows.
    FinishingSystem::globalEpic = false;
    animator().setController(own);
    // Two frames are far less than 0.8 s: the waiting stage comes in as soon as the move is over,
    // without a second delay.
    frames(2);
    EXPECT_EQ(animator().runtimeController()->name(), "FighterStage3");
    EXPECT_EQ(w.evolutionLvl, 3);
}

// The pause and the effect both act on the time scale. While a pause is held the scale reads 0,
// and once both are over it must be exactly 1, in whichever order they end.
TEST_F(ColdWeaponTest, TimeComesBackWhenAPauseOverlapsTheEffect) {
    struct Case {
        const char* what;
        int pauseAt;    // frames into the effect
        int releaseAt;  // frames into the effect; -1: after it ended
    } cases[] = {
        {"a pause during the easing", 20, 40},
        {"a pause across the slowest part", 55, 120},
        {"a pause still open when the effect ends", 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(0, true);
        // Also sets the shared item back to stage 2, since the previous case's kill has already
        // evolved it.
        equipNearStage3();
        kill();
        int n = 0;
        for (; weapon().effectPlaying() && n < 2000; ++n) {
            // Held and released before the frame runs, so the check below sees the pause at once.
            if (n == c.pauseAt) clock().holdPause();
            if (n == c.releaseAt) clock().releasePause();
            if (clock().paused()) {
                EXPECT_EQ(clock().timeScale(), 0) << "the pause wins at frame " << n;
            }
            frames(1);
            // A paused game never runs out the effect's waits; give up the
            // pause in time in the last case.
            if (c.releaseAt < 0 && n == 400) break;
        }
        if (c.releaseAt < 0) {
            EXPECT_TRUE(clock().paused());
            EXPECT_EQ(clock().timeScale(), 0);
            // The last case still holds its pause here; the effect needs running time to finish,
            // so the hold is given up first.
            clock().releasePause();
            framesUntilEffectEnds();
        }
        EXPECT_FALSE(weapon().effectPlaying());
        EXPECT_FALSE(clock().paused());
        EXPECT_EQ(clock().timeScale(), 1);
        EXPECT_EQ(clock().fixedDeltaTime(), 0.02f);
    }
}

TEST_F(ColdWeaponTest, AnInterruptedEffectLeavesNoSlowTimeBehind) {
    load(0, true);
    equipNearStage3();
    kill();
    // Past the fifty easing steps, so time is at its slowest and there is something to restore.
    frames(60);
    // Taken while the sword is active and used again after it has been switched off.
    ColdWeapon& sword = weapon();
    ASSERT_TRUE(sword.effectPlaying());
    ASSERT_LT(clock().timeScale(), 0.05f);
    sword.object().setActive(false);  // the player's figure goes away mid-effect
    EXPECT_FALSE(sword.effectPlaying());
    // No frame has run since the switch-off, so the clean-up happens in the deactivation itself
    // and does not wait for an update.
    EXPECT_EQ(clock().timeScale(), 1);
    EXPECT_TRUE(scene().find("HUD")->activeSelf());
    EXPECT_EQ(nearCamera().priority, 3);

    // Leaving the scene mid-effect: the next one runs at the normal pace.
    load(0, true);
    // The first half has already taken the item to stage 3, so it is set back to bring on another
    // evolution.
    equipNearStage3();
    kill();
    frames(60);
    // The new scene holds no weapon and no rig, so nothing in it could bring time back to normal.
    loadSceneJson(R"({"objects": [{"name": "Empty"}]})");
    frames(1);
    EXPECT_EQ(clock().timeScale(), 1);
}

TEST_F(ColdWeaponTest, AtDeathTheBladeDropsAsItsCopy) {
    load();
    ink::Object& sword = *scene().find("Sword");
    // Looked up before the death, because the object loses its parent then and child(3) would no
    // longer find it.
    ink::Object& drop = *sword.child(3);
    // Switched on by hand as in mid-swing; it is off after loading, and the check after the event
    // would otherwise pass without the weapon doing anything.
    weapon().coll->setEnabled(true);
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    EXPECT_FALSE(weapon().coll->enabled());
    EXPECT_TRUE(drop.activeSelf());
    EXPECT_EQ(drop.parent(), nullptr) << "left where it was in the world";
    EXPECT_EQ(sword.childCount(), 3u);
    const auto& copy = *drop.get<ink::ShapeRenderer>();
    // The dropped object is configured with a bare renderer, so the size of 1.5 and the grey must
    // have been copied from the blade, and before the blade was hidden.
    EXPECT_EQ(copy.size.x, 1.5f) << "the blade's look as it was";
    EXPECT_EQ(copy.color, (ink::Color{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_FALSE(bladeRenderer().enabled()) << "the hand is empty";
    EXPECT_EQ(weapon().GetWeaponSprite(), nullptr);

    // The death is raised again on later hits: nothing more drops.
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    // The first death took the sword from four children to three; a second drop would take another
    // one away.
    EXPECT_EQ(sword.childCount(), 3u);
}

}  // namespace
