/*
 * Static calls from the fight reach the scene's one registered instance, which acts at once or
 * queues work for its frame step. Flashes and fading bodies wait in two lists of countdowns; each
 * frame lowers them, turns the time left into a brightness or an opacity, and drops finished
 * entries. Splats come from a ring of shapes built at creation, and laying one moves the next
 * shape in turn. The instance registers at first run, so earlier calls find none.
 */
#include "game/effects/HitFeedback.h"

#include <algorithm>

#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/core/Comfort.h"
#include "game/effects/Blood.h"

INK_COMPONENT(HitFeedback) {
    c.field("splatCount", &HitFeedback::splatCount);
    c.field("flashSeconds", &HitFeedback::flashSeconds);
    c.field("fadeSeconds", &HitFeedback::fadeSeconds);
    c.field("ground", &HitFeedback::ground);
    c.field("splatReach", &HitFeedback::splatReach);
    c.field("splatColor", &HitFeedback::splatColor);
}

namespace {

// Splats differ in size without a draw from the game's random source: a
// short fixed cycle of widths, so neighbours never look stamped.
constexpr float kSplatWidths[] = {0.9f, 0.55f, 1.2f, 0.7f, 1.0f, 0.6f, 1.35f};
// Above the enemies' figures (2), below the weapons (5).
constexpr int kOverFighters = 4;

}  // namespace

void HitFeedback::onCreate() {
    // The splats exist from the start: a fight lays them without making
    // objects, and the oldest is simply moved.
    const int n = std::max(0, splatCount);
    splats_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ink::Object& o = scene()->createObject("Splat", &object());
        auto& shape = o.add<ink::ShapeRenderer>();
        shape.shape = ink::ShapeRenderer::Shape::Capsule;
        shape.color = splatColor;
        // Under the figures, over the ground's own drawing.
        shape.sortingOrder = 1;
        o.setActive(false);
        splats_.emplace_back(&shape);
    }
    flashing_.reserve(16);
    // The holder keeps eight bodies and lets one go each half second, and a
    // body's drawables are walked every frame of its fade.
    fading_.reserve(16);
    scratch_.reserve(256);
}

void HitFeedback::onFirstRun() {
    instance = this;
    Comfort::Load();
}

void HitFeedback::Flash(ink::Object& struck) {
    HitFeedback* self = instance.get();
    if (!self) return;
    for (ink::Object* o = &struck; o; o = o->parent()) {
        if (ink::Figure* f = o->get<ink::Figure>()) {
            f->flash = 1;
            // A figure hit again while still white has its countdown restarted, so the list holds
            // at most one entry per figure.
            for (Flashing& e : self->flashing_)
                if (e.drawable.get() == f) {
                    e.left = self->flashSeconds;
                    return;
                }
            self->flashing_.push_back({ink::Ref<ink::Drawable>(f), self->flashSeconds});
            return;
        }
    }
}

void HitFeedback::Fall(ink::Object& fighter) {
    // Blood::Spawn looks up its own instance, so without this check the burst would appear even
    // with no HitFeedback in the scene.
    if (!instance) return;
    Flash(fighter);
    // Only ever raises the order: a figure at 2 goes to 4, one already at 5 stays there.
    if (ink::Figure* f = fighter.get<ink::Figure>()) f->sortingOrder = std::max(f->sortingOrder, kOverFighters);
    ink::Object* hip = fighter.findPath("Bones/Hip");
    const ink::Vec3 at = (hip ? hip : &fighter)->transform().position();
    Blood::Spawn(&fighter, at, 90, BloodType::Burst);
    Splat(at);
}

void HitFeedback::Splat(ink::Vec3 where) {
    HitFeedback* self = instance.get();
    // The empty check also protects layOn, which indexes the ring and takes a remainder by its
    // size.
    if (!self || !Comfort::SplatsShown() || self->splats_.empty()) return;
    ink::PhysicsWorld* world = ink::PhysicsWorld::find();
    if (!world) return;
    const auto hit = world->raycast(where.xy(), {0, -1}, self->splatReach, {self->ground, false});
    if (hit) self->layOn(hit->point);
}

void HitFeedback::layOn(ink::Vec2 point) {
    ink::ShapeRenderer* shape = splats_[next_].get();
    if (shape) {
        // The width follows the running total, not the slot, so a reused shape can change size.
        // With 24 splats, the 25th reuses slot 0 at width 24 % 7 = 3, or 0.7, where the first had
        // 0.9.
        const float w = kSplatWidths[laid_ % std::size(kSplatWidths)];
        shape->size = {w, 0.12f + w * 0.06f};
        ink::Object& o = shape->object();
        o.transform().setPosition({point.x, point.y + 0.02f, 0});
        o.setActive(true);
    }
    // Both counters advance even when the shape is gone, so a destroyed splat costs one turn and
    // cannot stall the ring.
    next_ = (next_ + 1) % splats_.size();
    ++laid_;
}

std::vector<const ink::Object*> HitFeedback::splats() const {
    std::vector<const ink::Object*> out;
    const std::size_t n = std::min(laid_, splats_.size());
    // Once the ring has wrapped, the next slot to be taken holds the oldest splat: after 30 laid
    // in 24 slots, reading starts at 6 and ends at 5.
    const std::size_t first = laid_ < splats_.size() ? 0 : next_;
    for (std::size_t i = 0; i < n; ++i)
        if (const ink::ShapeRenderer* s = splats_[(first + i) % splats_.size()].get()) out.push_back(&s->object());
    return out;
}

void HitFeedback::Release(ink::Object& body) {
    HitFeedback* self = instance.get();
    // A fade time of zero or less also ends here, which keeps the division by fadeSeconds in
    // onFrame away from zero.
    if (!self || self->fadeSeconds <= 0) {
        if (ink::Scene* s = body.scene()) s->destroy(body);
        return;
    }
    self->fading_.push_back({ink::Ref<ink::Object>(&body), self->fadeSeconds});
}

void HitFeedback::onFrame() {
    const float dt = ink::clock().deltaTime();
    for (Flashing& e : flashing_) {
        e.left -= dt;
        // With 0.12 s configured and 0.09 s left, the flash is 0.75. The clamp makes the last
        // write exactly 0, and expired entries are erased only after it, so no figure stays
        // tinted.
        if (ink::Drawable* d = e.drawable.get()) d->flash = std::max(0.0f, e.left / flashSeconds);
    }
    std::erase_if(flashing_, [](const Flashing& e) { return e.left <= 0 || !e.drawable; });

    for (Fading& e : fading_) {
        e.left -= dt;
        ink::Object* body = e.body.get();
        if (!body) continue;
        if (e.left <= 0) {
            scene()->destroy(*body);
            continue;
        }
        scratch_.clear();
        // Gathered afresh each frame, so no raw drawable pointer is used after the frame that
        // found it.
        body->getAllInChildren(scratch_);
        const float opacity = e.left / fadeSeconds;
        for (ink::Drawable* d : scratch_) d->opacity = opacity;
    }
    std::erase_if(fading_, [](const Fading& e) { return e.left <= 0 || !e.body; });
}
