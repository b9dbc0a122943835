// The preset worn by the player (controller, blade, spell objects and their
// clips and damage), the spell slots it toggles, and purchases in both
// currencies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/Bottle.h"
#include "game/items/BottleBuyHandler.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/ItemSprite.h"
#include "game/items/ShopManager.h"
#include "game/player/Player.h"
#include "game/weapons/ColdWeapon.h"
#include "tests/support/SceneFixture.h"

namespace {

// A small fighter wearing the "Loadout" preset: the Lance and, in slot 2,
// Thorns.
constexpr const char* kHero = R"({"objects": [
    {"name": "Bus", "components": [{"type": "EventSystem"}]},
    {"name": "Effect Evolution Weapon", "children": [{"name": "Close Camera"}, {"name": "Overlay"}]},
    {"name": "Hero", "tag": "Player", "components": [
        {"type": "Body", "bodyType": "Kinematic"},
        {"type": "Animator", "controller": "Hero/Hero"},
        {"type": "Stats", "healtPoint": 100},
        {"type": "Player", "equipment": "Loadout", "animatorOverrideController": "Hero/HeroOverride",
         "currentWeapon": "Hero/Arm/Lance"}],
     "children": [
        {"name": "GroundCheck"},
        {"name": "Arm", "children": [
            {"name": "Lance", "tag": "weapon", "components": [{"type": "BoxCollider"}, {"type": "ColdWeapon"}],
             "children": [{"name": "Tip", "components": [{"type": "ShapeRenderer", "size": [1, 0.1]}]}]}]},
        {"name": "WeaponSpell"},
        {"name": "Spells"}]}]})";

// Dresses a small fighter from the "Loadout" preset and checks what the scene, the animation
// override and the store hold afterwards; later tests use the same content for spell slots,
// purchases, shop lines and potions. Items, preset and override controller are shared assets of
// the engine's library, so a change made through the helpers is what a scene loaded later sees.
// Tests therefore set up assets and store first, then load the scene and run a frame so that its
// components start. Saved records go to a store in memory, which the tests also read directly.
class Equipping : public ink::test::SceneFixture {
protected:
    Equipping() : SceneFixture(INK_TEST_CONTENT_DIR_ITEMS) {
        auto owned = std::make_unique<ink::MemoryStore>();
        // Taken before the move below empties the unique_ptr. The store module owns the store from
        // then on and this pointer only borrows it.
        store = owned.get();
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    }
    ink::MemoryStore* store;
    // Gives null when the asset is of another type than T, as the dynamic_cast fails.
    template <class T>
    T* item(const char* path) {
        return dynamic_cast<T*>(engine().library().load<Item>(path));
    }
    EquipmentPreset& preset() { return *engine().library().load<EquipmentPreset>("Loadout"); }
    ink::AnimatorOverrideController& over() {
        return *dynamic_cast<ink::AnimatorOverrideController*>(
            engine().library().load<ink::RuntimeController>("Hero/HeroOverride"));
    }
    const ink::AnimationClip* clip(const char* path) { return engine().library().load<ink::AnimationClip>(path); }
    ink::Object& hero() { return *scene().find("Hero"); }
    // Joins every logged line, not just the errors, so that a failed check prints the whole log
    // around it.
    std::string errors() {
        std::string all;
        for (const auto& l : log.lines()) all += l.text + "\n";
        return all;
    }
};

// Both cases run on one engine and share the Lance asset. The case without a record has to come
// first, because the second loads a later stage into that same asset.
TEST_F(Equipping, TheFighterWearsTheStoredStageAndBothSpellObjects) {
    struct Case {
        const char* record;  // the Lance's, or none
        const char* base;
        float length, width;
    } cases[] = {
        {nullptr, "Hero/Hero", 1.2f, 0.1f},
        {"True;5;3;2", "Hero/HeroStage2", 1.6f, 0.14f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "no record");
        auto* lance = item<Items::Weapon>("Lance");
        ASSERT_NE(lance, nullptr);
        // item() has already loaded the Lance, so a record stored now has to be read in by an
        // explicit LoadData(), and before the scene dresses the fighter from it.
        if (c.record) {
            store->setString("Lance", c.record);
            lance->LoadData();
        }
        // A slot left filled by an earlier scene must be cleared by the
        // empty spell slot 1.
        over().set("Void 1", clip("Hero/HeroWave"));
        // Drops the lines of the previous pass, so that the message and error checks below speak
        // of this scene alone.
        log.clear();
        loadSceneJson(kHero);
        frames(1);

        auto* player = hero().get<Player>();
        auto* blade = hero().findChild("Arm")->findChild("Lance")->get<ColdWeapon>();
        EXPECT_EQ(blade->itemWeapon, lance);
        EXPECT_EQ(blade->weaponDamage, 14);
        auto* animator = hero().get<ink::Animator>();
        EXPECT_EQ(animator->runtimeController(), &over()) << "played through the override";
        // A stage changes the controller underneath the override, while the animator keeps playing
        // the override itself. With the record "True;5;3;2" the base becomes Hero/HeroStage2.
        EXPECT_EQ(over().base(), engine().library().load<ink::RuntimeController>(c.base));
        EXPECT_EQ(player->animatorName, over().base()->name());
        // The scene draws the tip as 1 by 0.1, so a length of 1.2 or 1.6 can only come from the
        // weapon's stage.
        const auto& tip = *hero().findChild("Arm")->findChild("Lance")->child(0)->get<ink::ShapeRenderer>();
        EXPECT_FLOAT_EQ(tip.size.x, c.length);
        EXPECT_FLOAT_EQ(tip.size.y, c.width);

        // The weapon's spell, with its damage on every part that hurts.
        ink::Object* holder = hero().findChild("WeaponSpell");
        // An ASSERT rather than an EXPECT, because child(0) is read next and must exist.
        ASSERT_EQ(holder->childCount(), 1u);
        ink::Object* wave = holder->child(0);
        EXPECT_EQ(wave->name(), "Wave");
        EXPECT_EQ(wave->get<Weapon>()->weaponDamage, 15);
        // Spray sits two levels below the spell object, so setting the damage on the root or on
        // its direct children alone would fail here.
        EXPECT_EQ(wave->findChild("Crest")->findChild("Spray")->get<Weapon>()->weaponDamage, 15);
        // These texts are matched as they stand, so rewording the log messages in the game code
        // breaks this test.
        EXPECT_TRUE(log.contains("WeaponSpell Soset Huy"));
        EXPECT_TRUE(log.contains("WeaponSpellArray.Length2"));
        EXPECT_EQ(over().get("Void"), clip("Hero/HeroWave"));

        // Slot 1 empty, slot 2 Thorns: one spell object, slot 2's damage and clip.
        ink::Object* spells = hero().findChild("Spells");
        ASSERT_EQ(spells->childCount(), 1u);
        EXPECT_EQ(spells->child(0)->name(), "Thorns");
        EXPECT_EQ(spells->child(0)->get<Weapon>()->weaponDamage, 9);
        // "Void 1" belongs to spell slot 1 and still held the wave clip set before loading. An
        // empty slot has to clear its entry, or the fighter would keep an animation for a spell
        // not worn.
        EXPECT_EQ(over().get("Void 1"), nullptr);
        EXPECT_EQ(over().get("Void 2"), clip("Hero/HeroThorns"));
        EXPECT_EQ(log.errors(), 0u) << errors();
    }
}

// The shared preset is changed before the scene loads, so Fireball takes the place of Thorns in
// slot 2 and slot 1 stays empty. No spell object may appear, yet the weapon's own spell must still
// be made and no error logged.
TEST_F(Equipping, ASpellWithoutContentYetIsSkippedNotFatal) {
    // Fireball names no spell object or clip.
    preset().spell_2 = item<Items::Spell>("Fireball");
    loadSceneJson(kHero);
    frames(1);
    EXPECT_EQ(hero().findChild("Spells")->childCount(), 0u);
    EXPECT_EQ(hero().findChild("WeaponSpell")->childCount(), 1u);
    EXPECT_EQ(log.errors(), 0u) << errors();
}

// Choosing a spell already worn takes it off; any other goes into the first free slot, and with
// both taken it is ignored. The steps build on each other, each starting from the slots the one
// before left, so their order matters.
TEST_F(Equipping, SpellsToggleInAndOutOfTheTwoSlots) {
    EquipmentPreset& ep = preset();
    auto* thorns = item<Items::Spell>("Thorns");
    auto* fire = item<Items::Spell>("Fireball");
    auto* ice = item<Items::Spell>("IceWall");
    struct Step {
        Items::Spell* chosen;
        Items::Spell* slot1;
        Items::Spell* slot2;
        const char* record;
    } steps[] = {
        {thorns, nullptr, nullptr, "Lance;null;null;"},   // the one in slot 2 leaves it
        {thorns, thorns, nullptr, "Lance;Thorns;null;"},  // back, into the first free slot
        {fire, thorns, fire, "Lance;Thorns;Fireball;"},
        {ice, thorns, fire, "Lance;Thorns;Fireball;"},    // both taken: nothing changes
        {thorns, nullptr, fire, "Lance;null;Fireball;"},  // slot 1 leaves; slot 2 stays
        {ice, ice, fire, "Lance;IceWall;Fireball;"},
    };
    ep.spell_1 = nullptr;
    ep.spell_2 = thorns;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.record);
        ep.SetSpell(s.chosen);
        EXPECT_EQ(ep.spell_1, s.slot1);
        EXPECT_EQ(ep.spell_2, s.slot2);
        // The record is the weapon, slot 1 and slot 2, each closed by a semicolon, with the word
        // null for an empty slot.
        EXPECT_EQ(store->getString("Loadout"), s.record) << "saved every time";
    }
}

// Walks one shop through a refused and a paid weapon, a spell with no slot to go to, and potions
// by quantity. Balances and worn items carry over from step to step, so moving one changes the
// sums of those after it.
TEST_F(Equipping, PurchasesPayInTheirCurrencyAndEquipAtOnce) {
    // The items named: the test content also holds broken files.
    loadSceneJson(R"({"objects": [{"name": "Shop", "components": [{"type": "ShopManager", "equipment": "Loadout",
        "items": ["Lance", "Katana", "Axe", "Fireball", "IceWall", "Thorns", "Potion"]}]}]})");
    EquipmentPreset& ep = preset();
    auto* axe = item<Items::Weapon>("Axe");        // 40 fearters
    auto* ice = item<Items::Spell>("IceWall");     // 150 coins
    auto* potion = item<Items::Bottle>("Potion");  // 25 coins
    ep.spell_1 = item<Items::Spell>("Fireball");   // both slots taken
    // 160 coins cover the IceWall and leave 10, while 39 fearters are just short of the Axe's 40.
    store->setInt("coins", 160);
    store->setInt("fearters", 39);

    axe->Buy();
    EXPECT_FALSE(axe->unlocked) << "one fearter short";
    EXPECT_EQ(ep.weapon, item<Items::Weapon>("Lance"));
    // A refused purchase must not save the item either.
    EXPECT_FALSE(store->has("Axe"));
    store->setInt("fearters", 40);
    axe->Buy();
    EXPECT_TRUE(axe->unlocked);
    EXPECT_EQ(ep.weapon, axe) << "a bought weapon is equipped";
    EXPECT_EQ(store->getInt("fearters", -1), 0);
    EXPECT_EQ(store->getInt("coins", -1), 160) << "coins untouched";
    EXPECT_EQ(store->getString("Axe"), "True;1;0;1");

    ice->Buy();
    EXPECT_TRUE(ice->unlocked) << "bought even with no free slot";
    EXPECT_EQ(ep.spell_1, item<Items::Spell>("Fireball"));
    EXPECT_EQ(ep.spell_2, item<Items::Spell>("Thorns"));
    EXPECT_EQ(store->getInt("coins", -1), 10);

    // Potions go by their selector's quantity; with no selector for the
    // potion there is nothing to buy.
    const int before = potion->count;
    store->setInt("coins", 100);
    potion->Buy();
    EXPECT_EQ(potion->count, before);
    EXPECT_EQ(store->getInt("coins", -1), 100);
    // The potion finds its quantity through a running selector that names it. The frame lets this
    // new one start before it is used.
    auto& selector = scene().createObject("Selector").add<BottleBuyHandler>();
    selector.bottle = potion;
    frames(1);
    // The selector starts at one, so three additions make four.
    selector.AddBottle();
    selector.AddBottle();
    selector.AddBottle();  // 4 of 25: 100 coins
    store->setInt("coins", 99);
    potion->Buy();
    EXPECT_EQ(potion->count, before) << "99 coins buy no 4 potions of 25";
    EXPECT_EQ(selector.count, 4);
    store->setInt("coins", 100);
    potion->Buy();
    EXPECT_EQ(potion->count, before + 4);
    EXPECT_EQ(store->getInt("coins", -1), 0);
    EXPECT_EQ(selector.count, 1) << "back to one after a purchase";
    // The flag at the front stays False even after buying, since a potion is not unlocked but
    // counted; the purchase shows only in the number.
    EXPECT_EQ(store->getString("Potion"), "False;" + std::to_string(before + 4));

    // Choosing an item not bought equips nothing.
    auto* katana = item<Items::Weapon>("Katana");
    // Set by hand so that the refusal does not depend on how the asset was shipped.
    katana->unlocked = false;
    katana->Select();
    EXPECT_EQ(ep.weapon, axe);
    EXPECT_TRUE(log.contains("SOSNI XYIEC"));
}

// Numbers are printed without trailing zeros, 12.5 but 5 rather than 5.0. An item with no such
// line, like the Potion, gives an empty string.
TEST_F(Equipping, TheShopLinesOfWeaponsAndSpells) {
    EXPECT_EQ(item<Items::Weapon>("Katana")->GetProperty_1(), "Damage:12.5");
    EXPECT_EQ(item<Items::Spell>("Fireball")->GetProperty_1(), "Cooldown:5");
    EXPECT_EQ(item<Item>("Potion")->GetProperty_1(), "");
}

// A stage is described along x and turned to fit the figure. The longer side of the old shape
// tells the axis and the sign of its offset the way along it. For a size of 0.08 by 1.4 with
// offset -0.7 in y, the stage's 2 by 0.2 becomes 0.2 by 2 and its offset of 1 in x becomes -1 in
// y.
TEST(WeaponLook, AStageKeepsTheDirectionTheFigureDrewItsBladeIn) {
    const WeaponSprite stage{ink::ShapeRenderer::Shape::Box, {2, 0.2f}, {1, 0}, {1, 0, 0, 1}};
    struct Case {
        ink::Vec2 size, offset;
        ink::Vec2 wantSize, wantOffset;
    } cases[] = {
        {{1.5f, 0.1f}, {0.75f, 0}, {2, 0.2f}, {1, 0}},    // along x
        {{0.08f, 1.4f}, {0, -0.7f}, {0.2f, 2}, {0, -1}},  // hanging down the arm
        {{0.08f, 1.4f}, {0, 0.7f}, {0.2f, 2}, {0, 1}},    // held up
    };
    for (const Case& c : cases) {
        ink::ShapeRenderer r;
        r.size = c.size;
        r.offset = c.offset;
        stage.applyTo(r);
        EXPECT_EQ(r.size, c.wantSize);
        EXPECT_EQ(r.offset, c.wantOffset);
        EXPECT_EQ(r.shape, ink::ShapeRenderer::Shape::Box);
    }
}

}  // namespace

namespace {

TEST_F(Equipping, TheLastPotionHealsThenTheButtonFadesAndStops) {
    std::string scene = kHero;
    // The last bracket of the scene text closes its list of objects, so inserting just before it
    // adds the button as one more object after the hero. The inserted text therefore has to begin
    // with a comma.
    scene.insert(scene.rfind(']'), R"(,
        {"name": "Btn Potion", "components": [
            {"type": "RectTransform"}, {"type": "Image", "color": [1, 0, 0, 0.8]}, {"type": "Button"},
            {"type": "Bottle", "bottle": "Potion", "iconBottle": "Btn Potion", "txtCountBottle": "Btn Potion/Label"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    auto* potion = item<Items::Bottle>("Potion");
    // Set before the scene loads, so that the label already reads 1 when it is first checked.
    potion->count = 1;
    loadSceneJson(scene);
    frames(1);
    auto* player = hero().get<Player>();
    // Well below the fighter's 100 health points, so that there is something to heal.
    player->currentHealthPoints = 40;
    ink::Object& button = *ink::find("Btn Potion");
    auto* bottle = button.get<Bottle>();
    EXPECT_EQ(button.findChild("Label")->get<ink::Text>()->text, "1");

    bottle->UseBottle();
    EXPECT_GT(player->currentHealthPoints, 40) << "healed";
    EXPECT_EQ(potion->count, 0);
    EXPECT_EQ(store->getString("Potion"), "False;0");
    EXPECT_EQ(button.findChild("Label")->get<ink::Text>()->text, "0");
    EXPECT_FALSE(button.get<ink::Button>()->interactable);
    // The fade is reckoned from the alpha of the item's own icon colour, not from the 0.8 that the
    // scene gives the image.
    EXPECT_FLOAT_EQ(button.get<ink::Image>()->color.a, potion->iconItem.color.a - 0.5f) << "the icon fades";

    const float health = player->currentHealthPoints;
    // A second use with none left must change nothing: health stays exactly equal, the count does
    // not go to -1, and the icon does not lose another 0.5 of its alpha.
    bottle->UseBottle();
    EXPECT_EQ(player->currentHealthPoints, health) << "none left to drink";
    EXPECT_EQ(potion->count, 0);
    EXPECT_FLOAT_EQ(button.get<ink::Image>()->color.a, potion->iconItem.color.a - 0.5f) << "faded once";
}

}  // namespace
