/*
 * Serves requests for template copies by scanning that template's list for an inactive one, and
 * instantiates a new copy when the scan finds none. A request passes from a static function
 * through live(), which finds the scene's pool, to an index in templates and on to take(); the
 * timed Spawn forms then place the copy and start a routine that ends in putBack(), which frees
 * it. Index k must mean the same template in templates, counts and poolInstances, so new templates
 * are appended. onFirstRun() sets instance, and until then requests find no pool.
 */
#include "game/core/PoolObjects.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

using ink::Object;
using ink::Ref;
using ink::Template;
using ink::Vec3;

namespace {
constexpr double kMostPooled = 10000;
}  // namespace

INK_COMPONENT(PoolObjects) {
    c.field("templates", &PoolObjects::templates);
    // Every pooled copy is made when the scene loads.
    c.field("initCount", &PoolObjects::initCount).range(0, kMostPooled);
    c.field("counts", &PoolObjects::counts).range(0, kMostPooled);
    // Entries of counts past the last template would match nothing, so the load reports them. A
    // shorter list is accepted: the templates beyond it use initCount.
    c.check([](PoolObjects& p, ink::LoadContext& ctx) {
        if (p.counts.size() > p.templates.size())
            ctx.fail("PoolObjects.counts", std::to_string(p.counts.size()) + " counts for " +
                                               std::to_string(p.templates.size()) + " templates");
    });
}

INK_COMPONENT(PoolableHelper) {}

namespace {
std::string describe(const Ref<Object>& ref) {
    const Object* o = ref.get();
    return o ? o->name() : "null";
}
}  // namespace

// Start and following ---------------------------------------------------------

void PoolObjects::onFirstRun() {
    // The static functions reach the pool through this reference, so it is set before anything
    // else.
    instance = this;
    // Copies that follow a part (a finishing move's splashes) are listed.
    updateData.value().reserve(64);
    poolInstances.clear();
    for (std::size_t k = 0; k < templates.size(); ++k) {
        // A null template gets an empty list too; skipping it would shift the later lists away
        // from their templates.
        poolInstances.push_back(std::make_shared<PoolList>());
        if (!templates[k]) continue;
        const int n = startCount(k);
        // A negative count cast to size_t would ask for an enormous reserve, so it is taken as 0;
        // the loop below then makes nothing.
        poolInstances[k]->reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) makeFreeCopy(k);
    }
    roomForReturns();
}

void PoolObjects::roomForReturns() {
    // Every copy out in play waits for its return in a routine of its own;
    // their frames are made now, once for every ready copy at the same time,
    // so that a busy fight does not grow the routines' store mid-play.
    std::vector<ink::Routine> held;
    held.reserve(static_cast<std::size_t>(readyCopies_));
    for (int i = 0; i < readyCopies_; ++i) {
        // The two routines have different frames, so each ready copy gets one of both: 24 copies
        // hold 48 routines. They must exist together, or one frame's memory could serve them all
        // in turn. The empty reference gives putBack() nothing to move.
        held.push_back(returnAfter(ink::Ref<ink::Object>{}, 0));
        held.push_back(returnAfterTracking(ink::Ref<ink::Object>{}, TrackingToParent(nullptr, nullptr), 0));
    }
}

// With counts {12, 4} and initCount 8, templates 0, 1 and 2 start with 12, 4 and 8 copies.
int PoolObjects::startCount(std::size_t k) const { return k < counts.size() ? counts[k] : initCount; }

void PoolObjects::makeFreeCopy(std::size_t k) {
    // Made as a copy ahead, so that what its components make room for when
    // warmed is there even for a template kept inactive until first taken.
    ink::scene().keepWarm(*templates[k], 1);
    Object& copy = ink::scene().instantiate(*templates[k], &object());
    // The helper is added while the copy is still active, so that it is
    // created and hears of the copy's destruction.
    copy.add<PoolableHelper>().poolWithThisObject = poolInstances[k];
    copy.setActive(false);
    poolInstances[k]->push_back(Ref<Object>(copy));
    // Counts the copies made ahead, not those from makeCopy(), and does not drop when a copy is
    // destroyed. roomForReturns() takes its size from it.
    ++readyCopies_;
}

void PoolObjects::onFrame() {
    for (const TrackingToParent& entry : updateData) {
        Object* parent = entry.parent.get();
        Object* copy = entry.poolable.get();
        // A pair that has lost an end is skipped, not erased: erasing would invalidate this loop's
        // iterators, and returnAfterTracking() removes the entry when its time is up.
        if (!parent || !copy) {
            ink::log::info(describe(entry.parent) + " " + describe(entry.poolable));
            continue;
        }
        // Only the position is copied. The copy is not made a child of the followed object, so it
        // keeps its own rotation and scale.
        copy->transform().setPosition(parent->transform().position());
    }
}

// A return timer that ends after this finds no entry for its pair and erases nothing.
void PoolObjects::onDeactivate() { updateData.clear(); }

void PoolableHelper::onDestroyed() {
    if (!poolWithThisObject) return;
    Object* self = &object();
    // Warm() takes the list's size as the number of copies that exist, so a destroyed copy must
    // leave the list.
    std::erase_if(*poolWithThisObject, [self](const Ref<Object>& r) { return r.get() == self; });
}

// Taking copies ---------------------------------------------------------------

PoolObjects* PoolObjects::live(const char* operation) {
    if (PoolObjects* pool = instance.get()) return pool;
    ink::log::error(std::string("PoolObjects.") + operation + ": в сцене нет пула объектов");
    return nullptr;
}

// Gives -1 when not found. A null tpl would match an empty slot, so the callers test for null
// first.
int PoolObjects::indexOf(const Template* tpl) const {
    for (std::size_t k = 0; k < templates.size(); ++k)
        if (templates[k] == tpl) return static_cast<int>(k);
    return -1;
}

int PoolObjects::indexOf(Poolable kind) const {
    // The link is by text alone: the template's root object must bear exactly the name listed for
    // the enum value, and the first match wins.
    const std::string name = ink::enumName(kind);
    for (std::size_t k = 0; k < templates.size(); ++k)
        if (templates[k] && templates[k]->root().name() == name) return static_cast<int>(k);
    return -1;
}

Object* PoolObjects::makeCopy(std::size_t k, Object* parent) {
    // poolInstances is rebuilt at first run; a template registered by a
    // request before then still needs its list.
    while (poolInstances.size() <= k) poolInstances.push_back(std::make_shared<PoolList>());
    Object& copy = ink::scene().instantiate(*templates[k], parent);
    copy.add<PoolableHelper>().poolWithThisObject = poolInstances[k];
    // The copy is listed while still in use, so that once it is put back a later request can take
    // it.
    poolInstances[k]->push_back(Ref<Object>(copy));
    return &copy;
}

Object* PoolObjects::take(std::size_t k, Object* parent) {
    if (!parent) parent = &object();
    if (k < poolInstances.size()) {
        for (const Ref<Object>& ref : *poolInstances[k]) {
            Object* copy = ref.get();
            // A copy being destroyed may still be in the list and inactive, yet must not be handed
            // out.
            if (!copy || copy->activeSelf() || copy->destroying()) continue;
            // Being active is what marks a copy as taken, so a request made from here on passes it
            // over.
            copy->setActive(true);
            copy->setParent(parent, true);
            return copy;
        }
    }
    return makeCopy(k, parent);
}

int PoolObjects::registered(Template* tpl) {
    int k = indexOf(tpl);
    if (k < 0) {
        // Appending leaves the indices already given out valid. The matching list is not made
        // here; makeCopy() and Warm() add it when they need it.
        templates.push_back(tpl);
        k = static_cast<int>(templates.size()) - 1;
    }
    return k;
}

Object* PoolObjects::GetObject(Template* tpl, Object* parent) {
    PoolObjects* pool = live("GetObject");
    if (!pool) return nullptr;
    if (!tpl) {
        ink::log::error("PoolObjects.GetObject: префаб не задан");
        return nullptr;
    }
    return pool->take(static_cast<std::size_t>(pool->registered(tpl)), parent);
}

void PoolObjects::Warm(Template* tpl, int count) {
    // A scene without a pool has nothing to warm; its requests report it.
    PoolObjects* pool = instance.get();
    if (!pool || !tpl || count <= 0) return;
    const auto k = static_cast<std::size_t>(pool->registered(tpl));
    while (poolInstances.size() <= k) poolInstances.push_back(std::make_shared<PoolList>());
    PoolList& list = *poolInstances[k];
    list.reserve(static_cast<std::size_t>(count));
    // count is a total that includes busy copies: a list of 8 warmed to 12 gains 4, and warmed to
    // 6 gains none.
    if (static_cast<int>(list.size()) >= count) return;
    while (static_cast<int>(list.size()) < count) pool->makeFreeCopy(k);
    // Repeated because readyCopies_ has grown since the last time room was made.
    pool->roomForReturns();
}

Object* PoolObjects::GetObject(Poolable kind, Object* parent) {
    PoolObjects* pool = live("GetObject");
    if (!pool) return nullptr;
    const int k = pool->indexOf(kind);
    if (k < 0) {
        ink::log::error("Префаб [" + ink::enumName(kind) + "] не найден !");
        return nullptr;
    }
    return pool->take(static_cast<std::size_t>(k), parent);
}

// Spawning --------------------------------------------------------------------

Object* PoolObjects::Spawn(Template* tpl, Object* parent, Vec3 position, float angleZ, float time) {
    Object* copy = GetObject(tpl, parent);
    if (!copy) return nullptr;
    // A reused copy still has the angle of its last use, so it is set on each spawn.
    copy->transform().setEuler({0, 0, angleZ});
    copy->transform().setPosition(position);
    ReturnToPool(copy, time);
    return copy;
}

Object* PoolObjects::Spawn(Poolable kind, Vec3 position, float lifetime) {
    Object* copy = GetObject(kind);
    if (!copy) return nullptr;
    copy->transform().setPosition(position);
    // take() has switched a reused copy on already, but makeCopy() does not do so for a new one.
    copy->setActive(true);
    ReturnToPool(copy, lifetime);
    return copy;
}

Object* PoolObjects::Spawn(Poolable kind, Object* parent, Vec3 position, float lifetime) {
    Object* copy = GetObject(kind);
    if (!copy) return nullptr;
    // The same pair goes into updateData and to the timer, which later finds the entry by
    // comparing both ends.
    TrackingToParent ttp(parent, copy);
    updateData.push_back(ttp);
    copy->transform().setPosition(position);
    copy->setActive(true);
    ReturnToPool(copy, ttp, lifetime);
    return copy;
}

Object* PoolObjects::Spawn(Template* tpl, Vec3 position) {
    PoolObjects* pool = live("Spawn");
    if (!pool) return nullptr;
    const int k = tpl ? pool->indexOf(tpl) : -1;
    if (k < 0) {
        ink::log::error("PoolObjects.Spawn: префаб [" + (tpl ? tpl->root().name() : std::string("null")) +
                        "] не зарегистрирован в пуле");
        return nullptr;
    }
    // A template can be registered before its list is made; there is no copy to give then.
    if (static_cast<std::size_t>(k) >= poolInstances.size()) return nullptr;
    for (const Ref<Object>& ref : *poolInstances[static_cast<std::size_t>(k)]) {
        Object* copy = ref.get();
        if (!copy || copy->activeSelf() || copy->destroying()) continue;
        copy->transform().setPosition(position);
        copy->setActive(true);
        return copy;
    }
    return nullptr;
}

void PoolObjects::Spawn(Template* tpl, Vec3 position, float delay) {
    // The template is looked up when the delay ends, not now, and the resulting copy is not
    // reported to the caller.
    if (PoolObjects* pool = live("SpawnDelay")) pool->startRoutine(pool->spawnAfter(tpl, position, delay));
}

// Timers ----------------------------------------------------------------------

void PoolObjects::putBack(Object* copy) {
    if (!copy) return;
    // The parent comes first, so that the zero position below is relative to the pool object.
    // Switching off comes last, as that frees the copy for take().
    copy->setParent(&object(), true);
    copy->transform().setLocalPosition({0, 0, 0});
    copy->setActive(false);
}

ink::Routine PoolObjects::returnAfter(Ref<Object> copy, float time) {
    co_await ink::WaitGame{time};
    putBack(copy.get());
}

// The parameters are taken by value because the routine outlives the call that started it; a
// reference to the caller's pair would dangle after the wait.
ink::Routine PoolObjects::returnAfterTracking(Ref<Object> copy, TrackingToParent ttp, float time) {
    co_await ink::WaitGame{time};
    putBack(copy.get());
    if (auto it = std::find(updateData.begin(), updateData.end(), ttp); it != updateData.end()) updateData.erase(it);
}

ink::Routine PoolObjects::delayThen(std::function<void()> action, float delay) {
    co_await ink::WaitGame{delay};
    // Calling an empty std::function would throw.
    if (action) action();
}

ink::Routine PoolObjects::spawnAfter(Template* tpl, Vec3 position, float delay) {
    co_await ink::WaitGame{delay};
    Spawn(tpl, position);
}

ink::RoutineHandle PoolObjects::ReturnToPool(Object* copy, float time) {
    PoolObjects* pool = live("ReturnToPool");
    if (!pool) return {};
    return pool->startRoutine(pool->returnAfter(Ref<Object>(copy), time));
}

ink::RoutineHandle PoolObjects::ReturnToPool(Object* copy, const TrackingToParent& ttp, float time) {
    PoolObjects* pool = live("ReturnToPool");
    if (!pool) return {};
    return pool->startRoutine(pool->returnAfterTracking(Ref<Object>(copy), ttp, time));
}

ink::RoutineHandle PoolObjects::SpawnDelay(std::function<void()> action, float delay) {
    PoolObjects* pool = live("SpawnDelay");
    if (!pool) return {};
    return pool->startRoutine(pool->delayThen(std::move(action), delay));
}
