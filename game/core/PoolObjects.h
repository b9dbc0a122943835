// The object pool: short-lived visual objects (hit splashes, blood, souls)
// are taken from lists of ready copies instead of being made and destroyed
// each time. One pool list per template; a copy is free exactly when its own
// active flag is off, and free copies sit under the pool object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "game/core/GameSession.h"

namespace ink {
class Template;
}  // namespace ink

// Hit-splash kinds; each names its template by the template's object name.
enum class Poolable : std::int32_t {
    SplashHit_1 = 0,
    SplashHit_2 = 1,
    SplashHit_3 = 2,
    SplashHit_4 = 3,
    SplashHit_5 = 4,
    SplashHitWave = 5,
};

INK_ENUM_NAMES(Poolable, "SplashHit_1", "SplashHit_2", "SplashHit_3", "SplashHit_4", "SplashHit_5", "SplashHitWave");

class PoolObjects : public ink::Component {
public:
    // All copies of one template that exist. Shared with the copies'
    // PoolableHelper, so a list outlives a pool that rebuilt its lists.
    using PoolList = std::vector<ink::Ref<ink::Object>>;

    // A copy that follows another object's position each frame.
    class TrackingToParent {
    public:
        TrackingToParent(ink::Object* parent, ink::Object* poolable) : parent(parent), poolable(poolable) {}
        ink::Ref<ink::Object> parent;
        ink::Ref<ink::Object> poolable;
        bool operator==(const TrackingToParent&) const = default;
    };

    // Configured: the templates, index k matching poolInstances[k].
    // Templates first met by a request are appended.
    std::vector<ink::Template*> templates;
    // Configured: copies made per template at the start.
    int initCount = 8;
    // Configured: copies made of templates[k] at the start instead, where a
    // fight keeps more of them busy at once; initCount past its end.
    std::vector<int> counts;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        std::vector<std::shared_ptr<PoolList>> poolInstances{};
        ink::Ref<PoolObjects> instance{};
        std::vector<TrackingToParent> updateData{};
    };
    static constexpr ink::SessionValue<&ScenePart::poolInstances> poolInstances{};
    // Registered when the pool is first run.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    static constexpr ink::SessionValue<&ScenePart::updateData> updateData{};

    // A copy under `parent`, turned by angleZ degrees, placed at `position`,
    // returned after `time` seconds.
    static ink::Object* Spawn(ink::Template* tpl, ink::Object* parent, ink::Vec3 position, float angleZ = 0,
                              float time = 3);
    // A copy of the kind's template under the pool object, returned after
    // `lifetime` seconds.
    static ink::Object* Spawn(Poolable kind, ink::Vec3 position, float lifetime = 5);
    // The same, following `parent`'s position until it is returned.
    static ink::Object* Spawn(Poolable kind, ink::Object* parent, ink::Vec3 position, float lifetime = 5);
    // The first free copy of a registered template, placed and activated;
    // nothing when every copy is busy. Never grows the pool, never returns
    // the copy by itself.
    static ink::Object* Spawn(ink::Template* tpl, ink::Vec3 position);
    // The same after `delay` seconds.
    static void Spawn(ink::Template* tpl, ink::Vec3 position, float delay);
    // Registers the template and makes copies until `count` of them exist,
    // so that a fight takes them instead of copying in the middle of play.
    static void Warm(ink::Template* tpl, int count);

    // An active copy of the template under `parent` (the pool object when
    // none); an unknown template is registered.
    static ink::Object* GetObject(ink::Template* tpl, ink::Object* parent = nullptr);
    // An active copy of the template named after `kind`, or nullptr.
    static ink::Object* GetObject(Poolable kind, ink::Object* parent = nullptr);

    // After `time` seconds, if the copy still exists, it goes back under the
    // pool object at local (0, 0, 0), inactive.
    static ink::RoutineHandle ReturnToPool(ink::Object* copy, float time = 5);
    static ink::RoutineHandle ReturnToPool(ink::Object* copy, const TrackingToParent& ttp, float time = 5);
    static ink::RoutineHandle SpawnDelay(std::function<void()> action, float delay);

    void onFirstRun() override;
    void onFrame() override;
    void onDeactivate() override;

private:
    static PoolObjects* live(const char* operation);
    ink::Object* take(std::size_t k, ink::Object* parent);
    ink::Object* makeCopy(std::size_t k, ink::Object* parent);
    // A copy under the pool object, free.
    void makeFreeCopy(std::size_t k);
    int startCount(std::size_t k) const;
    int registered(ink::Template* tpl);
    void putBack(ink::Object* copy);
    int indexOf(const ink::Template* tpl) const;
    int indexOf(Poolable kind) const;

    void roomForReturns();
    int readyCopies_ = 0;
    ink::Routine returnAfter(ink::Ref<ink::Object> copy, float time);
    ink::Routine returnAfterTracking(ink::Ref<ink::Object> copy, TrackingToParent ttp, float time);
    ink::Routine delayThen(std::function<void()> action, float delay);
    // A Spawn after a delay with nothing for a function object to hold.
    ink::Routine spawnAfter(ink::Template* tpl, ink::Vec3 position, float delay);
};

// Added by the pool to every copy it makes: keeps the copy's pool list free
// of destroyed copies.
class PoolableHelper : public ink::Component {
public:
    std::shared_ptr<PoolObjects::PoolList> poolWithThisObject;

    void onDestroyed() override;
};
