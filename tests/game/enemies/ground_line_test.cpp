// Bodies come to rest on the ground, not in it: over whole bot runs of a
// crowded map and of the first boss fight, no limb, corpse, weapon or thrown
// shape stays more than 5 cm under the ground line for a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

using ink::Vec2;

// What a moving body carries on screen reaches this low: the limbs a
// figure draws from its bones (round-ended bars, rimmed), and the shapes
// drawn on objects that move with the body (a weapon in a hand, a shield).
// A drawn thing belongs to the nearest body at or above its object.
class LowestDrawn {
public:
    void clear() { low_.clear(); }
    void figure(const ink::Figure& f) {
        const ink::Object* bones = f.object().findChild(f.bones);
        if (!bones) return;
        const float scale = ink::lineScale(f);
        for (std::size_t i = 0; i < bones->childCount(); ++i)
            if (bones->child(i)->activeSelf()) bone(*bones->child(i), f, scale);
    }
    void shape(const ink::ShapeRenderer& r) {
        if (!r.isActiveAndEnabled() || r.color.a <= 0) return;
        const ink::Affine2 w = r.transform().worldMatrix();
        // Across the length: how far a weapon's widest piece reaches, in
        // widths (a sword's guard, an axe's head).
        const float across = r.shape == ink::ShapeRenderer::Shape::Sword   ? 1.4f
                             : r.shape == ink::ShapeRenderer::Shape::Axe   ? 2.6f
                             : r.shape == ink::ShapeRenderer::Shape::Spear ? 0.9f
                                                                           : 0.5f;
        const Vec2 h{r.size.x * 0.5f, r.size.y * across};
        float low = 1e9f;
        for (const Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}})
            low = std::min(low, w.apply(r.offset + c).y);
        note(r.object(), low);
    }
    const std::map<const ink::Body*, float>& lows() const { return low_; }

private:
    void bone(const ink::Object& b, const ink::Figure& f, float scale) {
        const float reach = (f.thickness * 0.5f + f.outline) * scale;
        const Vec2 at = b.transform().position().xy();
        if (b.name() == f.headBone) {
            note(b, b.transform().transformPoint(f.headOffset).y - (f.headRadius + f.outline) * scale);
        } else if (b.childCount() == 0 && f.leafLength > 0 && b.parent()) {
            const Vec2 tip = b.transform().transformPoint(f.leafEnd(b));
            note(b, std::min(at.y, tip.y) - reach);
        }
        for (std::size_t i = 0; i < b.childCount(); ++i) {
            const ink::Object& child = *b.child(i);
            if (!child.activeSelf()) continue;
            if (!child.get<ink::DetachedBone>()) note(b, std::min(at.y, child.transform().position().y) - reach);
            bone(child, f, scale);
        }
    }
    void note(const ink::Object& o, float y) {
        const ink::Body* body = o.getInParent<ink::Body>();
        if (!body) return;
        auto [it, fresh] = low_.emplace(body, y);
        if (!fresh) it->second = std::min(it->second, y);
    }
    std::map<const ink::Body*, float> low_;
};

// A fighter on its feet, or held in a finishing move, stands on its root's
// box, which the world keeps on the ground; its soles' round ends dip into
// the grass as they are drawn. The parts of a fighter belong to it.
bool standing(const ink::Object& o) {
    for (const ink::Object* up = &o; up; up = up->parent()) {
        if (up->get<Player>()) return true;
        if (const Enemy* e = up->get<Enemy>()) return !e->isDead();
    }
    return false;
}

// The points a figure's body is drawn through: its joints, its leaves'
// ends and its head.
std::vector<Vec2> bodyPoints(const ink::Figure& f) {
    std::vector<Vec2> pts;
    const ink::Object* bones = f.object().findChild(f.bones);
    std::vector<const ink::Object*> stack;
    if (bones) stack.push_back(bones);
    while (!stack.empty()) {
        const ink::Object* b = stack.back();
        stack.pop_back();
        if (b != bones) {
            pts.push_back(b->transform().position().xy());
            if (b->name() == f.headBone)
                pts.push_back(b->transform().transformPoint(f.headOffset));
            else if (b->childCount() == 0)
                pts.push_back(b->transform().transformPoint(f.leafEnd(*b)));
        }
        for (std::size_t i = 0; i < b->childCount(); ++i)
            if (b->child(i)->activeSelf()) stack.push_back(b->child(i));
    }
    return pts;
}

// How far a drawn shape's nearest corner (or centre) is from a figure's body.
float distanceToBody(const ink::ShapeRenderer& r, const std::vector<Vec2>& body) {
    const ink::Affine2 w = r.transform().worldMatrix();
    const Vec2 h = r.size * 0.5f;
    float best = 1e9f;
    for (const Vec2 c : {Vec2{}, Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
        const Vec2 p = w.apply(r.offset + c);
        for (const Vec2 q : body) best = std::min(best, (p - q).length());
    }
    return best;
}

class GroundLine : public ink::test::SceneFixture, public testing::WithParamInterface<const char*> {
protected:
    // The longest stretch, in game seconds, that any moving body's lowest
    // drawn point stayed more than `depth` under the ground line, by the
    // body's path in the scene.
    std::map<std::string, float> sunkOver(const char* scene, float depth) {
        ink::log::setQuiet(true);
        auto owned = ink::SqliteStore::open(dir_.path());
        // Strong enough to see the boss fight through to its end.
        owned->setInt("hp", 3000);
        owned->setFloat("damageFactor", 20);
        owned->setFloat("armor", 20);
        owned->setInt("level", 30);
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
        std::string error;
        EXPECT_TRUE(engine().loadSceneNow(scene, &error)) << error;
        EXPECT_TRUE(Bot::attach(engine().scene()));
        const Map* map = Map::instance.get();
        EXPECT_NE(map, nullptr);
        if (!map) return {};

        const ink::Object* groundObj = engine().scene().find("Ground");
        const auto* ground = groundObj ? groundObj->get<ink::BoxCollider>() : nullptr;
        EXPECT_NE(ground, nullptr);
        if (!ground) return {};
        const float line = ground->transform().position().y + ground->offset().y + ground->size().y * 0.5f;

        std::map<const ink::Body*, float> under;
        std::map<std::string, float> longest;
        LowestDrawn drawn;
        std::vector<ink::Figure*> figures;
        std::vector<ink::ShapeRenderer*> shapes;
        const double until = engine().clock().time() + map->timeLimitSeconds() + 5;
        // A second past the result, for the bodies of the last kills to settle.
        double endAt = until;
        while (engine().clock().time() < std::min(until, endAt)) {
            engine().step();
            if (Map::outcome != LevelOutcome::Running && endAt >= until) endAt = engine().clock().time() + 2;
            const float dt = engine().clock().deltaTime();
            drawn.clear();
            figures.clear();
            engine().scene().findAll<ink::Figure>(figures);
            for (const ink::Figure* f : figures) drawn.figure(*f);
            shapes.clear();
            engine().scene().findAll<ink::ShapeRenderer>(shapes);
            for (const ink::ShapeRenderer* r : shapes) drawn.shape(*r);
            std::map<const ink::Body*, float> next;
            for (const auto& [b, low] : drawn.lows()) {
                if (b->bodyType() == ink::BodyType::Static || !b->simulated() || !b->isActiveAndEnabled()) continue;
                if (standing(b->object())) continue;
                if (low > line - depth) continue;
                const float t = (under.count(b) ? under[b] : 0) + dt;
                next[b] = t;
                float& worst = longest[b->object().path()];
                worst = std::max(worst, t);
            }
            under.swap(next);
        }
        // Once the bodies have settled, what a dead figure wears lies with
        // it, not over it; a piece that fell off has a body of its own.
        figures.clear();
        engine().scene().findAll<ink::Figure>(figures);
        for (const ink::Figure* f : figures) {
            if (standing(f->object())) continue;
            const std::vector<Vec2> body = bodyPoints(*f);
            const float near = 0.6f * ink::lineScale(*f);
            shapes.clear();
            f->object().getAllInChildren<ink::ShapeRenderer>(shapes);
            for (const ink::ShapeRenderer* r : shapes) {
                const ink::Body* own = r->object().getInParent<ink::Body>();
                if (!r->isActiveAndEnabled() || r->color.a <= 0) continue;
                if (own && &own->object() == &r->object()) continue;
                EXPECT_LT(distanceToBody(*r, body), near)
                    << r->object().path() << " hangs in the air away from its body";
            }
        }
        return longest;
    }

private:
    ink::test::TempDir dir_;
};

TEST_P(GroundLine, NothingRestsUnderTheGround) {
    const std::map<std::string, float> sunk = sunkOver(GetParam(), 0.05f);
    for (const auto& [path, seconds] : sunk) EXPECT_LT(seconds, 1.0f) << path << " stays under the ground";
}

INSTANTIATE_TEST_SUITE_P(BotRuns, GroundLine, testing::Values("map3", "map8 Boss"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param).substr(0, 4) == "map3" ? "Map3" : "FirstBoss";
                         });

}  // namespace
