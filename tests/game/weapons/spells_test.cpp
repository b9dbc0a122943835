// The spell objects on their own: a spell arms its stun only while one of
// its colliders is out, a dropped blade falls and is back at its rest point
// half a second after it hits, a rain deals its blades over its strip, a
// burst is dropped at its point and lives a tenth of a second, the shovel
// wears the player's blade, and a drifting rock wraps round the sky.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/content/Library.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/Item.h"
#include "game/items/ItemSprite.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/Spawn.h"
#include "game/weapons/SpellScenery.h"
#include "game/weapons/Spells.h"
#include "game/weapons/WeaponSpell.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;
using ink::Vec3;

// Each test builds its own small scene through load, picks root objects out with at, then drives
// them by frames or by direct calls. The tests share nothing but the static stun switch, which
// TearDown resets.
class SpellObjects : public ink::test::SceneFixture {
protected:
    // The switch is a static of FinishingSystem and outlives the scene, so a test that left it on
    // would arm spells in whichever test runs next.
    void TearDown() override { FinishingSystem::enableStunningAttack = false; }
    // `objects` is a run of JSON objects joined by commas, with no comma at either end: it is
    // pasted after the effects template inside the same list. One frame has already run on return,
    // so anything active has started by then.
    void load(const std::string& objects, bool player = false) {
        loadSceneJson(
            ink::test::MapScene{.player = player, .objects = R"({"template": "Effects/SpecialEffects"}, )" + objects}
                .json());
        frames(1);
    }
    // A root object, active or not.
    Object& at(const char* name) {
        // Only roots are searched, so a child such as "Trail" is not found here, and of two roots
        // with one name the last wins. A missing name throws, which fails the test at once with
        // the name in the message.
        Object* o = nullptr;
        for (const auto& r : scene().roots())
            if (r->name() == name) o = r.get();
        if (!o) throw std::runtime_error(std::string("no ") + name);
        return *o;
    }
};

// A dropped blade on the spell layer: weightless until activated.
// `under`: the path of its parent, for the reference to its tip.
std::string blade(const char* name, float x, float y, const std::string& under = "") {
    // `under` has to end with a slash, because the tip's path is plain joining: "Rain/" and "Blade
    // 1" give "Rain/Blade 1/Tip". The position is read relative to the parent when the blade is
    // listed among its children.
    return std::string(R"({"name": ")") + name + R"(", "tag": "weapon", "layer": 14, "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(],
      "components": [{"type": "Body", "bodyType": "Dynamic", "mass": 0.2, "gravityScale": 0, "constraints": "FreezeRotation"},
                     {"type": "BoxCollider", "size": [0.3, 1.2]},
                     {"type": "WeaponSpell", "collider_on": true, "particle": "Effects/SpellImpact",
                      "effectPosition": ")" +
           under + name + R"(/Tip"}],
      "children": [{"name": "Tip"}]})";
}

TEST_F(SpellObjects, ASpellStunsOnlyWhileOneOfItsCollidersIsOutAndTheRageMeterAllows) {
    load(R"({"name": "Sweep", "tag": "weapon",
        "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Spells", "coll2": "Sweep/Trail"}],
        "children": [{"name": "Trail", "components": [{"type": "EdgeCollider", "isTrigger": true}]}]})");
    auto* spell = at("Sweep").get<Spells>();
    // The scene text names only coll2, so a coll that is set here was found by the component
    // itself.
    ASSERT_NE(spell->coll.get(), nullptr);
    ASSERT_NE(spell->coll2.get(), nullptr);
    EXPECT_FALSE(spell->coll->enabled()) << "the cast switches it on";
    EXPECT_FALSE(spell->coll2->enabled()) << "the cast switches it on";

    struct Step {
        const char* what;
        bool own, second, rage;
        bool stunning;
    };
    // The rows run in order on one spell and carry its state along. Row three expects a stun with
    // the rage spent only because row two armed it, and row four shows that pulling the collider
    // back is what drops it.
    const Step steps[] = {
        {"at rest, rage full: no stun", false, false, true, false},
        {"own collider out, rage full", true, false, true, true},
        {"rage spent while out: the armed strike keeps its stun", true, false, false, true},
        {"back at rest: the stun is dropped", false, false, false, false},
        {"only the trailing edge out, rage full", false, true, true, true},
        {"out, rage empty: never armed", true, true, false, true},
    };
    // The last row follows the one before: out and armed already.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        spell->coll->setEnabled(s.own);
        spell->coll2->setEnabled(s.second);
        FinishingSystem::enableStunningAttack = s.rage;
        frames(1);
        EXPECT_EQ(spell->stunningAttack, s.stunning);
    }
    // A frame with both colliders in drops the stun left over from the table. Without it the spell
    // would count as armed already, as in the third row, and the check below could not tell arming
    // from keeping.
    spell->coll->setEnabled(false);
    spell->coll2->setEnabled(false);
    frames(1);
    FinishingSystem::enableStunningAttack = false;
    spell->coll->setEnabled(true);
    frames(1);
    EXPECT_FALSE(spell->stunningAttack) << "out with the rage meter empty";
}

TEST_F(SpellObjects, ADroppedBladeIsBackAtItsRestHalfASecondAfterItHitsAndOnlyABridgeExplodes) {
    struct Case {
        const char* floor;
        bool explodes;
    };
    // The two floors share layer, place and size and differ only in name, so the name alone
    // decides whether the blade explodes.
    for (const Case c : {Case{"Ground Slab", false}, Case{"Bridge Foreground", true}}) {
        SCOPED_TRACE(c.floor);
        load(blade("Blade", 0, 4) + R"(, {"name": ")" + c.floor + R"(", "layer": 8, "position": [0, 1],
             "components": [{"type": "BoxCollider", "size": [6, 0.4]}]})");
        Object& b = at("Blade");
        auto* spell = b.get<WeaponSpell>();
        auto* body = b.get<ink::Body>();
        EXPECT_TRUE(spell->coll->enabled()) << "a dropped blade hurts from the start";
        // The scene text gives the body a gravity scale of 0, so this value shows that activation
        // started the fall.
        EXPECT_FLOAT_EQ(body->gravityScale(), WeaponSpell::kFallGravityScale);
        EXPECT_FLOAT_EQ(spell->parentpos.y, 4);

        double landed = -1, back = -1, t = 0;
        bool exploded = false;
        for (; t < 4 && back < 0; t += 1.0 / 60) {
            frames(1);
            const float y = b.transform().position().y;
            // The speed alone will not do, since the blade is also nearly still at its start. The
            // floor's top is at 1.2 and an upright blade is 1.2 tall, so it comes to rest with its
            // centre near 1.8, well under the 2.5 limit.
            if (landed < 0 && y < 2.5f && std::fabs(body->velocity().y) < 0.5f) landed = t;
            // The blade starts at height 4, so being there counts as a return only once a landing
            // has been seen.
            if (landed >= 0 && std::fabs(y - 4) < 1e-3f) back = t;
            // Looked for on every frame, so that an effect which is gone again before the blade
            // returns still counts.
            exploded |= scene().find("SpellImpact(Clone)") != nullptr;
        }
        ASSERT_GE(landed, 0) << "never came to the floor";
        ASSERT_GE(back, 0) << "never came back";
        EXPECT_NEAR(back - landed, WeaponSpell::kReturnDelay, 0.1);
        EXPECT_EQ(exploded, c.explodes);
        EXPECT_FLOAT_EQ(body->gravityScale(), 0);
        EXPECT_NEAR(std::fabs(b.transform().rotationZ() - 180), 0, 1e-3f) << "points down";
        // A blade that still had its fall gravity would leave height 4 within this second.
        seconds(1);
        EXPECT_NEAR(b.transform().position().y, 4, 1e-3f) << "rests, weightless, for the next cast";
    }
}

TEST_F(SpellObjects, ARainDealsItsBladesOverItsStripAndEachRestsWhereItWasDealt) {
    load(R"({"name": "Rain", "active": false, "position": [10, 6],
        "components": [{"type": "SwordsSpawn", "x": -2, "Size": [3, 1.5]}], "children": [)" +
         blade("Blade 1", 0, 0, "Rain/") + ", " + blade("Blade 2", 0, 0, "Rain/") + ", " +
         blade("Blade 3", 0, 0, "Rain/") + "]}");
    Object& rain = at("Rain");
    std::vector<float> firstCast;
    for (int cast = 0; cast < 2; ++cast) {
        // The checks below run before any frame, so they see the blades exactly as activation
        // dealt them. With the rain at (10, 6), x of -2 and Size of (3, 1.5), the strip spans 8 to
        // 13 across and 6 to 7.5 up.
        rain.setActive(true);
        for (std::size_t i = 0; i < rain.childCount(); ++i) {
            const Object& b = *rain.child(i);
            const Vec3 p = b.transform().position();
            EXPECT_GE(p.x, 10 - 2.0f);
            EXPECT_LE(p.x, 10 + 3.0f);
            EXPECT_GE(p.y, 6.0f);
            EXPECT_LE(p.y, 6 + 1.5f);
            EXPECT_NEAR(std::fabs(b.transform().rotationZ() - 180), 0, 1e-3f) << "points down";
            // On the second cast this also proves that the rest point is taken afresh, not kept
            // from the first.
            const Vec3 rest = b.get<WeaponSpell>()->parentpos;
            EXPECT_FLOAT_EQ(rest.x, p.x) << "rests where it was dealt, not where it stood before";
            EXPECT_FLOAT_EQ(rest.y, p.y);
            if (cast == 0)
                firstCast.push_back(p.x);
            else if (p.x != firstCast[i])
                firstCast.clear();
        }
        frames(1);
        rain.setActive(false);
    }
    EXPECT_TRUE(firstCast.empty()) << "the second cast fell exactly where the first did";
}

TEST_F(SpellObjects, ABurstIsDroppedAtItsPointWithNoParentAndLivesATenthOfASecond) {
    load(R"({"name": "Spawner", "active": false, "position": [3, 0],
        "components": [{"type": "ShovelSpawn", "prefub": "Spells/StaffBlast", "weapon": "Spawner/Point"}],
        "children": [{"name": "Point", "position": [2, 0.5]}]})");
    // The burst is looked up with no frame in between, so activation itself has to drop it. The
    // spawner at (3, 0) and its point at a local (2, 0.5) put it at (5, 0.5).
    at("Spawner").setActive(true);
    Object* blast = scene().find("StaffBlast(Clone)");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->parent(), nullptr);
    EXPECT_FLOAT_EQ(blast->transform().position().x, 5);
    EXPECT_FLOAT_EQ(blast->transform().position().y, 0.5f);
    EXPECT_TRUE(blast->compareTag("weapon"));
    // The two waits bracket the lifetime by 0.03 s on either side, a little under two frames: for
    // 0.1 s the burst is there at 0.07 and gone at 0.13.
    seconds(ExplosionScript::kLifetime - 0.03);
    EXPECT_NE(scene().find("StaffBlast(Clone)"), nullptr);
    seconds(0.06);
    EXPECT_EQ(scene().find("StaffBlast(Clone)"), nullptr);
}

TEST_F(SpellObjects, TheShovelWearsThePlayersBladeAndStaysPut) {
    load(R"({"name": "Shovel", "tag": "weapon", "position": [2, 3],
        "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ShovelSpell"}],
        "children": [{"name": "Look", "components": [{"type": "ShapeRenderer"}]}]})",
         /*player=*/true);
    EXPECT_TRUE(log.contains("Start Shovel"));
    const WeaponSprite look{.shape = ink::ShapeRenderer::Shape::Capsule,
                            .size = {2.2f, 0.3f},
                            .offset = {1.1f, 0},
                            .color = {1, 0.7f, 0.1f, 1}};
    // The shovel has already started by now, so the new look can reach it only through the switch
    // off and on below, which is how a later cast picks up a changed weapon.
    scene().findFirst<ColdWeapon>()->SetWeaponSprite(&look);
    Object& shovel = at("Shovel");
    shovel.setActive(false);
    shovel.setActive(true);
    const auto* r = shovel.findChild("Look")->get<ink::ShapeRenderer>();
    EXPECT_EQ(r->shape, look.shape);
    EXPECT_EQ(r->size, look.size);
    EXPECT_EQ(r->color, look.color);
    seconds(1);
    EXPECT_FLOAT_EQ(shovel.transform().position().y, 3);
}

TEST_F(SpellObjects, ADriftingRockWrapsRoundTheSky) {
    struct Case {
        float x, speed;
        int direction;
        float after;  // before the step's own drift
    };
    // Speed 0 isolates the wrap: just past 90 the rock moves to the opposite edge, while exactly
    // 90 or -90 stays put. The last two rows isolate the drift, about 0.167 either way for speed
    // 10 and a step of 1/60 s.
    const Case cases[] = {
        {-90.1f, 0, -1, 90}, {90.1f, 0, 1, -90}, {90, 0, 1, 90}, {-90, 0, 1, -90}, {0, 10, 1, 0}, {0, 10, -1, 0},
    };
    load(R"({"name": "Rock", "components": [{"type": "AirRock"}]})");
    auto* rock = at("Rock").get<AirRock>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        rock->speed = c.speed;
        rock->direction = c.direction;
        rock->transform().setPosition({c.x, 5, 0});
        // Called by hand so that exactly one step runs between placing the rock and reading it
        // back.
        rock->onPhysicsStep();
        const float drift = c.speed * clock().deltaTime() * static_cast<float>(c.direction);
        EXPECT_NEAR(rock->transform().position().x, c.after + drift, 1e-4f);
    }
}

}  // namespace

namespace {

// Every shipped weapon's own spell and every shipped spell, put under the
// shipped player as the equipment puts them: the cast clip moves only what
// the spell object has, switches colliders only where there are some, and
// the object has a damaging part tagged "weapon".
class ShippedSpells : public ink::test::SceneFixture {};

// `holder` is the child of the player that the spell object hangs under, and also the first part
// of the clip's curve paths. `item` serves only to name the failing case.
struct SpellOf {
    std::string item, holder, object, clip;
};

// Reads the content directory itself, so a newly added item is covered without touching the test.
// The file's stem is its library key, and items that are neither weapon nor spell are passed over.
std::vector<SpellOf> shippedSpells(ink::Library& library) {
    std::vector<SpellOf> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(INK_CONTENT_DIR) + "/items")) {
        const std::string name = entry.path().stem().string();
        const Item* item = library.load<Item>(name);
        if (const auto* w = dynamic_cast<const Items::Weapon*>(item))
            out.push_back({name, "WeaponSpell", w->Weaponspell, w->WeaponSpellClip});
        else if (const auto* s = dynamic_cast<const Items::Spell*>(item))
            out.push_back({name, "Spells", s->spell, s->spellClip});
    }
    return out;
}

TEST_F(ShippedSpells, EveryCastClipMovesOnlyWhatItsSpellObjectHas) {
    loadSceneJson(ink::test::MapScene{.player = true}.json());
    frames(1);
    Object* player = scene().find("Player");
    ASSERT_NE(player, nullptr);
    const std::vector<SpellOf> spells = shippedSpells(engine().library());
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(spells.empty());
    for (const SpellOf& s : spells) {
        SCOPED_TRACE(s.item);
        ASSERT_FALSE(s.object.empty()) << "names no spell object";
        const auto* tpl = engine().library().load<ink::Template>(s.object);
        const auto* clip = engine().library().load<ink::AnimationClip>(s.clip);
        ASSERT_TRUE(tpl && clip);
        Object& copy = scene().instantiate(*tpl, player->findChild(s.holder.c_str()));
        // An instantiated copy is named with "(Clone)" at the end, but curves find their targets
        // by path, so the copy needs the template's own name for findPath to reach it.
        copy.setName(tpl->root().name());
        bool switched = false, broughtOut = false, damaging = false;
        for (const ink::AnimationCurve& c : clip->curves) {
            // Curves outside the holder move the player and not the spell. The slash keeps a
            // longer name that merely begins like the holder from matching.
            if (!c.path.starts_with(s.holder + "/")) continue;
            Object* target = player->findPath(c.path);
            EXPECT_NE(target, nullptr) << c.path;
            if (!target) continue;
            // Only an Active curve on the spell's root counts as bringing it out; one on a child
            // does not.
            broughtOut |= target == &copy && c.property == ink::CurveProperty::Active;
            if (c.property != ink::CurveProperty::ColliderEnabled) continue;
            switched = true;
            EXPECT_NE(target->get<ink::Collider>(), nullptr) << c.path << " has no collider to switch";
        }
        EXPECT_TRUE(switched || broughtOut) << "the clip neither switches the spell's colliders nor brings it out";
        std::vector<Weapon*> parts;
        copy.getAllInChildren<Weapon>(parts, true);
        for (const Weapon* w : parts) damaging |= w->object().compareTag("weapon");
        // A burst is damaging through what it drops.
        if (const auto* spawn = copy.getInChildren<ShovelSpawn>(true)) damaging |= spawn->prefub != nullptr;
        EXPECT_TRUE(damaging) << "nothing of it hurts";
        // Two items may name the same spell object, and a copy left under the holder would then
        // answer to the next one's paths.
        scene().destroy(copy);
        frames(1);
    }
}

}  // namespace
