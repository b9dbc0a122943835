// The spells through the HUD: a key presses the spell button, the player
// plays the cast, the spell's colliders are out for its clip and hit each
// enemy once, and the button counts its cooldown down, greyed and not
// pressable, on real time; the overlay routes a cast to its button by the
// attack's state name; the first touch of a level starts it, once; and the
// level's events open the overlay's panels.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/levels/IconSprite.h"
#include "game/levels/SpellButton.h"
#include "game/levels/StartGameTracker.h"
#include "game/levels/UI.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/weapons/Spells.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Input;
using ink::Key;
using ink::Object;

// Base fixture for the tests below. Its helpers reach a spell button by object name and read its
// state from the ink::Button beside it and from the Timer text. button() gives null when the
// object or its SpellButton is missing, so a test that dereferences the result must have that
// button in its scene.
class Hud : public ink::test::SceneFixture {
protected:
    // A key held over one frame: the HUD presses its control.
    void pressKey(Key k) {
        // The key goes down before the frame and up after it, so exactly one frame sees it held.
        // With the release ahead of frames(1), no frame would see the press.
        Input::press(k);
        frames(1);
        Input::release(k);
    }
    // The extra frame runs with the key up, so two taps of the same key count as two presses and
    // not as one long hold.
    void tap(Key k) {
        pressKey(k);
        frames(1);
    }
    SpellButton* button(const char* name) {
        Object* o = scene().find(name);
        return o ? o->get<SpellButton>() : nullptr;
    }
    static bool interactable(const SpellButton& b) { return b.object().get<ink::Button>()->interactable; }
    static std::string timerText(const SpellButton& b) { return b.Timer.get()->text; }
};

// Map 1 as shipped: the player wears the shipped equipment, the sword with
// its own spell under "WeaponSpell" and its cast clip in the slot "Void".
class SpellCast : public Hud {
protected:
    void SetUp() override {
        loadMapWithoutSpawners("map1");
        // A fatal assertion inside the loading helper returns only from that helper. Without this
        // check the setup would go on with a scene that did not load.
        if (HasFatalFailure()) return;
        Object* p = scene().find("Player");
        ASSERT_NE(p, nullptr);
        player = p->get<Player>();
        ASSERT_NE(player->GetEquipment(), nullptr);
        sword = player->GetEquipment()->weapon;
        ASSERT_NE(sword, nullptr);
        ASSERT_EQ(sword->name(), "Sword");
        weaponButton = button("Btn_Weapon_Spell");
        ASSERT_NE(weaponButton, nullptr);
        // This is the spell object under the player in the scene, so the collider and damage read
        // later are those of the cast itself.
        Object* copy = p->findPath("WeaponSpell/SwordSpell");
        ASSERT_NE(copy, nullptr);
        spell = copy->get<Spells>();
        ASSERT_NE(spell, nullptr);
        // Half a second at 60 frames a second for the player to come to rest. The casts below
        // start from the ground, which the next line makes sure of.
        frames(30);
        ASSERT_TRUE(player->grounded);
        // The enemies strike back while the cooldown runs.
        player->currentHealthPoints = 1e6f;
    }

    // A shipped enemy at x that neither walks nor dies.
    Enemy& enemyAt(float x) {
        // Placed under "Battleground" by hand, since the map is loaded without spawners; the child
        // count is raised to match.
        Object& o = scene().instantiate(*asset<ink::Template>("Enemies/Enemy1"), ink::Vec3{x, 0, 0}, {},
                                        scene().find("Battleground"));
        Battleground::Child += 1;
        // One frame passes before the values below are written, so they land after the enemy's
        // first frame and not ahead of it.
        frames(1);
        Enemy& e = *o.get<Enemy>();
        e.speed = 0;
        // Enough health to outlast every cast here. The cast test repeats this number as `full`
        // and reads the damage as the difference, so the two must stay equal.
        e.stat->healtPoint = 100000;
        o.get<ink::Body>()->setConstraints(ink::BodyConstraints::FreezeAll);
        return e;
    }

    // Casts with key 1 and plays the cast through; whether the state played
    // and the spell's collider was out in it.
    struct Cast {
        bool played = false;
        bool colliderOut = false;
        bool colliderOutAfter = false;
    };
    // Always runs 121 frames, one in pressKey and 120 in the loop, whether or not the cast is
    // accepted. At 60 frames a second that is just over two seconds, and the timer values the test
    // expects depend on it.
    Cast cast() {
        Cast c;
        pressKey(Key::Num1);
        ink::Animator* anim = player->animator();
        for (int i = 0; i < 120; ++i) {
            const bool in = anim->currentStateName() == "Weapon_Spell";
            // Latches, so the flag stays set once the state has been seen in one frame.
            c.played |= in;
            if (in) c.colliderOut |= spell->coll->enabled();
            // Looks only at frames after the state has played, so a collider that is out before
            // the cast begins is not counted here.
            if (!in && c.played) c.colliderOutAfter |= spell->coll->enabled();
            frames(1);
        }
        return c;
    }

    Player* player = nullptr;
    const Items::Weapon* sword = nullptr;
    SpellButton* weaponButton = nullptr;
    Spells* spell = nullptr;
};

TEST_F(SpellCast, TheButtonCastsHitsEachEnemyOnceAndIsNotPressableUntilItsCooldownEnds) {
    ASSERT_EQ(sword->SpellColDown, 8);
    EXPECT_EQ(weaponButton->cooldownSeconds(), 8);
    EXPECT_FLOAT_EQ(spell->weaponDamage, sword->spelldamage);
    Enemy& nearer = enemyAt(2.0f);
    Enemy& farther = enemyAt(3.2f);
    const float full = 100000;
    // The counter is static and may hold casts from earlier tests, so only its growth is compared.
    const int castsBefore = UI::spellsCast;

    const Cast first = cast();
    EXPECT_TRUE(first.played);
    EXPECT_TRUE(first.colliderOut) << "the clip switches the spell's collider on";
    EXPECT_FALSE(first.colliderOutAfter) << "and off again";
    EXPECT_EQ(UI::spellsCast, castsBefore + 1);
    // Without this check, a damage of 0 would let the two comparisons below pass with no hit at
    // all.
    ASSERT_GT(spell->damage, 0);
    EXPECT_FLOAT_EQ(full - nearer.stat->healtPoint, spell->damage) << "one hit per enemy per cast";
    EXPECT_FLOAT_EQ(full - farther.stat->healtPoint, spell->damage) << "one hit per enemy per cast";

    // About two seconds gone of eight.
    EXPECT_TRUE(weaponButton->coolingDown());
    EXPECT_FALSE(interactable(*weaponButton));
    EXPECT_EQ(timerText(*weaponButton), "06");
    EXPECT_EQ(weaponButton->ButtonSpellImage.get()->color, SpellButton::kColDownColor);
    // The refused cast also takes its 121 frames, so by its end about four of the eight seconds
    // are gone.
    const Cast refused = cast();
    EXPECT_FALSE(refused.played) << "pressed during its cooldown";
    EXPECT_EQ(UI::spellsCast, castsBefore + 1);
    EXPECT_FLOAT_EQ(full - nearer.stat->healtPoint, spell->damage);

    std::set<std::string> shown;
    // The time limit ends the loop if the cooldown never does, so a failure shows up as a failed
    // check and not as a hang.
    while (weaponButton->coolingDown() && clock().time() < 60) {
        shown.insert(timerText(*weaponButton));
        frames(1);
    }
    // Two casts of 121 frames take about 4.03 seconds and leave 3.97 of the 8, shown rounded up as
    // "04". The set therefore runs from "04" down to "01". The empty text is not in it, because
    // the loop reads the timer only while the button cools down.
    EXPECT_EQ(shown, (std::set<std::string>{"01", "02", "03", "04"}));
    EXPECT_TRUE(interactable(*weaponButton));
    EXPECT_EQ(timerText(*weaponButton), "");
    EXPECT_NE(weaponButton->ButtonSpellImage.get()->color, SpellButton::kColDownColor);

    const Cast second = cast();
    EXPECT_TRUE(second.played);
    EXPECT_FLOAT_EQ(full - nearer.stat->healtPoint, 2 * spell->damage) << "a new cast hits again";
    EXPECT_FLOAT_EQ(full - farther.stat->healtPoint, 2 * spell->damage);
}

// Three spell buttons over their own equipment, the overlay above them.
class SpellButtons : public Hud {
protected:
    static std::string buttonJson(const char* name, int slot) {
        const std::string n = name;
        // The icon and timer are given as paths that start at "UI", so the button has to be a
        // direct child of that object, which is where load() puts it.
        return R"({"name": ")" + n + R"(", "components": [{"type": "RectTransform"},
            {"type": "Image", "color": [0.1, 0.1, 0.1, 1]}, {"type": "Button"},
            {"type": "SpellButton", "ButtonSpellImage": "UI/)" +
               n + R"(/Icon", "Timer": "UI/)" + n + R"(/Timer", "itemsTipe": )" + std::to_string(slot) + R"(}],
          "children": [
            {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}],
             "children": [{"name": "Glyph", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
            {"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
    }
    // `names`: the buttons the overlay has, of "Btn_Weapon_Spell",
    // "Btn_Spell1", "Btn_Spell2", with the equipment's slots 0, 1 and 2.
    void load(const std::vector<std::pair<const char*, int>>& names) {
        std::string children;
        for (const auto& [n, slot] : names) children += (children.empty() ? "" : ", ") + buttonJson(n, slot);
        loadSceneJson(R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": "UI", "components": [{"type": "RectTransform"}, {"type": "UI"}], "children": [)" +
                      children + "]}]}");
        // Three different cooldowns, so a button that read the wrong slot would show the wrong
        // number.
        weapon.SpellColDown = 5;
        first.SpellColDown = 3;
        second.SpellColDown = 4;
        preset.weapon = &weapon;
        preset.spell_1 = &first;
        preset.spell_2 = &second;
        // The buttons exist only once the scene is loaded, so the preset is handed over here.
        // load() runs no frame itself; a test can still change the preset before its first
        // frames(1).
        for (const auto& [n, slot] : names) button(n)->equipmentPreset = &preset;
    }

    // The preset points at these items and does not copy them, so a test can empty a slot by
    // setting its pointer to null.
    Items::Weapon weapon;
    Items::Spell first, second;
    EquipmentPreset preset;
};

TEST_F(SpellButtons, ACooldownCountsWholeSecondsOnRealTimeAndStopsWhilePaused) {
    load({{"Btn_Weapon_Spell", 0}});
    frames(1);
    SpellButton& b = *button("Btn_Weapon_Spell");
    struct Case {
        const char* what;
        float scale;        // 0: paused
        double readyAfter;  // real seconds; < 0: still cooling after 8
    };
    const Case cases[] = {
        {"normal time", 1, 5},
        {"slow motion runs at real speed", 0.25f, 5},
        {"a pause stops it", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the scale of the case before, which would otherwise carry over.
        clock().setTimeScale(1);
        // Drops any cooldown still running, so each case starts from a ready button.
        b.CDReload();
        // The scale or the pause is set before ColDown(), so the whole cooldown runs under it.
        if (c.scale > 0)
            clock().setTimeScale(c.scale);
        else
            clock().holdPause();
        b.ColDown();
        EXPECT_FALSE(interactable(b));
        std::vector<std::string> shown;
        double real = 0;
        // Eight seconds is well past the five expected, and it is what ends the paused case, whose
        // cooldown never finishes.
        while (b.coolingDown() && real < 8) {
            frames(1);
            // Real time is counted from the frames, 1/60 second each, and not read from the clock,
            // whose scale is under test. Five seconds are 300 frames, and the tolerance of 0.05
            // allows three frames either way.
            real += 1.0 / 60;
            // Keeps a text only when it changes, so 300 frames leave six entries. The last is
            // empty, because the text is read after the frame that ends the cooldown.
            if (shown.empty() || shown.back() != timerText(b)) shown.push_back(timerText(b));
        }
        // Released ahead of the `continue` below, so the pause cannot leak out of its case.
        if (c.scale == 0) clock().releasePause();
        if (c.readyAfter < 0) {
            EXPECT_TRUE(b.coolingDown());
            EXPECT_EQ(timerText(b), "") << "nothing counted while paused";
            continue;
        }
        EXPECT_NEAR(real, c.readyAfter, 0.05);
        EXPECT_EQ(shown, (std::vector<std::string>{"05", "04", "03", "02", "01", ""}));
        EXPECT_TRUE(interactable(b));
    }
    clock().setTimeScale(1);
}

TEST_F(SpellButtons, TheOverlayStartsTheCooldownOfTheButtonOfTheCastsStateOnly) {
    load({{"Btn_Weapon_Spell", 0}, {"Btn_Spell1", 1}, {"Btn_Spell2", 2}});
    frames(1);
    const char* names[] = {"Btn_Weapon_Spell", "Btn_Spell1", "Btn_Spell2"};
    struct Case {
        const char* state;
        int cooled;  // index into names; -1: none
    };
    // State names and button names are one apart: "Spell2" belongs to Btn_Spell1 and "Spell3" to
    // Btn_Spell2, while "Spell1" has no button. The lower-case entry pins that the match is by
    // exact case.
    const Case cases[] = {
        {"Weapon_Spell", 0},  {"Spell2", 1}, {"Spell3", 2},   {"Spell1", -1},
        {"weapon_spell", -1}, {"", -1},      {"Atack_3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        UI::Coldown(c.state);
        // All three buttons are checked for every state, so a cast that also started a second
        // button would fail. The reload then leaves none cooling for the next state.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(button(names[i])->coolingDown(), i == c.cooled) << names[i];
            button(names[i])->CDReload();
        }
    }
}

TEST_F(SpellButtons, AMissingButtonLeavesItsCastsWithoutEffect) {
    load({{"Btn_Weapon_Spell", 0}});
    frames(1);
    // Neither state has a button in this scene. The calls must return quietly and must not fall
    // back to the one button there is; the last call shows that routing still works afterwards.
    UI::Coldown("Spell2");
    UI::Coldown("Spell3");
    EXPECT_FALSE(button("Btn_Weapon_Spell")->coolingDown());
    UI::Coldown("Weapon_Spell");
    EXPECT_TRUE(button("Btn_Weapon_Spell")->coolingDown());
}

TEST_F(SpellButtons, AnEmptySlotShowsTheLockAndNeverCastsAnItemWithoutIconTheFallback) {
    load({{"Btn_Weapon_Spell", 0}, {"Btn_Spell1", 1}, {"Btn_Spell2", 2}});
    // Emptied after load() but before the first frame, so the button never runs a frame with an
    // item in this slot.
    preset.spell_2 = nullptr;
    frames(1);
    const auto* lockSprite = asset<IconSprite>(SpellButton::kLockIcon);
    const auto* unknownSprite = asset<IconSprite>(SpellButton::kUnknownIcon);
    ASSERT_TRUE(lockSprite && unknownSprite);
    const ItemIcon* lock = &lockSprite->icon;
    const ItemIcon* unknown = &unknownSprite->icon;
    SpellButton& empty = *button("Btn_Spell2");
    EXPECT_EQ(empty.ButtonSpellImage.get()->color, lock->color);
    EXPECT_EQ(empty.ButtonSpellImage.get()->object().findChild("Glyph")->get<ink::Text>()->text, lock->glyph);
    EXPECT_FALSE(interactable(empty));
    EXPECT_FALSE(empty.ready());
    // "Spell3" is routed to the empty button. The end of a cooldown normally makes a button
    // pressable again, and here it must not.
    UI::Coldown("Spell3");
    frames(2);
    EXPECT_FALSE(interactable(empty)) << "its cooldown's end does not open it";

    // `first` was given a cooldown but no icon, so the button shows the fallback icon and stays
    // pressable, with the 3 seconds set in load().
    SpellButton& held = *button("Btn_Spell1");
    EXPECT_EQ(held.ButtonSpellImage.get()->color, unknown->color);
    EXPECT_TRUE(interactable(held));
    EXPECT_EQ(held.cooldownSeconds(), 3);
}

// Listens only while active. Stopping takes the same key, object and method as starting, so the
// bus does not keep calling a counter that is switched off.
class StartCounter : public ink::Component {
public:
    int heard = 0;
    void onActivate() override { EventSystem::StartListening(EventKey::StartGame, this, &StartCounter::Heard); }
    void onDeactivate() override { EventSystem::StopListening(EventKey::StartGame, this, &StartCounter::Heard); }
    void Heard() { ++heard; }
};

TEST_F(Hud, TheFirstPressOfAMapStartsItOnceAndHidesTheBloodColourButtonAndTheHint) {
    loadMapWithoutSpawners("map1");
    auto& counter = scene().find("EventSystem")->add<StartCounter>();
    // Ten frames without input show that loading the map does not raise the event by itself.
    frames(10);
    Object* blood = scene().find("btn Change Color Blood");
    Object* hud = scene().find("HUD");
    ASSERT_NE(hud, nullptr);
    Object* hint = hud->findPath("Start Tracker/Hint");
    ASSERT_NE(blood, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(counter.heard, 0) << "nothing pressed yet";

    tap(Key::W);
    EXPECT_EQ(counter.heard, 1);
    EXPECT_FALSE(blood->activeSelf());
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(scene().findFirst<StartGameTracker>(true), nullptr);
    // The same key again and then a different one, so neither a repeat nor a new key starts the
    // map a second time.
    tap(Key::W);
    tap(Key::Num1);
    EXPECT_EQ(counter.heard, 1) << "only the first press counts";
}

TEST_F(Hud, TheLevelsEventsOpenTheOverlaysPanels) {
    struct Case {
        const char* scene;
        bool completed;  // LevelCompleted; else GameOver "TIME OVER"
        const char* opens;
        const char* staysShut;
    };
    const Case cases[] = {
        {"map1", true, "PanelLevelCompleted", "PanelGameOver"},
        {"map1", false, "PanelGameOver", "PanelLevelCompleted"},
        {"Map Endless", false, "endless", "PanelGameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.completed ? " completed" : " game over"));
        std::string error;
        // Loads the scene afresh for each case, so a panel opened by the case before is not still
        // open.
        ASSERT_TRUE(engine().loadSceneNow(c.scene, &error)) << error;
        frames(2);
        UI* ui = UI::instance.get();
        ASSERT_NE(ui, nullptr);
        // "endless" is a label of this test and not an object name: that panel is reached through
        // the overlay's own reference, the others by name among its children.
        auto panel = [&](const char* name) -> Object* {
            if (std::string(name) == "endless") return ui->panelEndlessLevelOver.get();
            return ui->object().findChild(name);
        };
        ASSERT_TRUE(panel(c.opens) && panel(c.staysShut));
        EXPECT_FALSE(panel(c.opens)->activeSelf());
        // Completion carries no value, while game over carries its message. The type is spelled
        // out there because the literal alone would be deduced as a character pointer and not as a
        // std::string.
        if (c.completed)
            EventSystem::TriggerEvent(EventKey::LevelCompleted);
        else
            EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "TIME OVER");
        EXPECT_TRUE(panel(c.opens)->activeSelf());
        EXPECT_FALSE(panel(c.staysShut)->activeSelf());
        // The message is checked only where the ordinary game-over panel opens; the endless map
        // answers the same event with a panel of its own.
        if (std::string(c.opens) == "PanelGameOver") {
            EXPECT_EQ(panel(c.opens)->findPath("Window/Message")->get<ink::Text>()->text, "TIME OVER");
        }
    }
}

}  // namespace
