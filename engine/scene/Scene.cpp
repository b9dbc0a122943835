/*
 * Keeps the tree of live objects and drives their components through creation, activation,
 * per-phase updates and destruction. New objects are linked into the tree first and activated
 * after, so callbacks find them already in the scene. Activation puts a component in one list per
 * phase it takes part in and queues its first run; the phase passes skip components whose first
 * run has not happened. Destroying, recycling and removing only fill queues, and flushDestroys
 * empties them and then closes the gaps in the phase lists, so it must not run inside a phase
 * pass.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/time/Scheduler.h"

namespace ink {

namespace {
// The position in this table is the index into lists_, slots_ and listDirty_, and the number that
// physicsStep, frame and lateFrame pass to runPhase: 0 physics, 1 frame, 2 late. Reordering the
// table means changing those calls too.
constexpr int kPhaseCount = 3;
constexpr std::uint8_t kPhaseBits[kPhaseCount] = {Component::kPhysicsPhase, Component::kFramePhase,
                                                  Component::kLatePhase};
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    // Room for a fight's deaths and timed removals from the start: a
    // frame that removes many objects queues them without touching the heap.
    destroyQueue_.reserve(256);
    // flushDestroys swaps each work vector with its queue, so both of a pair need the same room;
    // otherwise every other round would run on the small one.
    destroyWork_.reserve(256);
    // A ragdoll's death takes the fight components off each of its limbs.
    removalQueue_.reserve(256);
    removalWork_.reserve(256);
    delayed_.reserve(256);
    recycleQueue_.reserve(64);
}

Scene::~Scene() { teardown(); }

// Runs once, whoever calls first. The flag is set before any callback, and from then on
// activateComponent and keepWarm do nothing, so a callback cannot bring components back to life
// while the scene goes down.
void Scene::teardown() {
    if (tearingDown_) return;
    tearingDown_ = true;
    // Deactivation first, for everything that was running, then destruction.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->activeSelf()) deactivateTree(*roots_[i]);
    // Every tree gets its destruction callbacks before roots_ is cleared, so a callback that looks
    // at an object under another root still finds it.
    for (std::size_t i = 0; i < roots_.size(); ++i) callDestroyed(*roots_[i]);
    roots_.clear();
    warm_.clear();
    for (auto& l : lists_) l.clear();
    firstRuns_.clear();
    destroyQueue_.clear();
    removalQueue_.clear();
    destroyWork_.clear();
    removalWork_.clear();
    delayed_.clear();
    recycleQueue_.clear();
}

void Scene::assignScene(Object& o, Scene* s) {
    o.scene_ = s;
    for (auto& c : o.children_) assignScene(*c, s);
}

// Puts the object in the tree without running any activation. The caller places it if needed and
// then calls activateTree, which is why instantiate can set a position in between.
Object& Scene::link(std::unique_ptr<Object> object, Object* parent) {
    Object& o = *object;
    assignScene(o, this);
    o.parent_ = parent;
    ++Object::hierarchyChanges_;
    o.refreshActive();
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
    order_.placedLast(o);
    return o;
}

Object& Scene::adopt(std::unique_ptr<Object> object, Object* parent) {
    Object& o = link(std::move(object), parent);
    if (o.activeInHierarchy()) activateTree(o);
    return o;
}

void Scene::adoptRoots(std::vector<std::unique_ptr<Object>> roots) {
    // Every object is in the scene before the first creation callback runs.
    std::vector<Object*> added;
    added.reserve(roots.size());
    for (auto& r : roots) added.push_back(&link(std::move(r), nullptr));
    for (Object* o : added)
        if (o->activeInHierarchy()) activateTree(*o);
    // Room for what play adds on top of the loaded scene (waves of enemies,
    // pooled effects taken out), so that running lists do not grow mid-fight.
    for (auto& l : lists_) l.reserve(std::max(l.capacity(), 2 * l.size() + 256));
}

Object& Scene::createObject(std::string name, Object* parent) {
    return adopt(std::make_unique<Object>(std::move(name)), parent);
}

namespace {
std::string copyName(const Object& source) { return source.name() + "(Clone)"; }

void warmTree(Object& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) o.components()[i]->onWarm();
    for (std::size_t i = 0; i < o.childCount(); ++i) warmTree(*o.child(i));
}
}  // namespace

// Prefers a copy made ahead by keepWarm or returned by recycleNow, taking the one added last, and
// clones only when none is left. Warm copies are filed under the source's address, so the same
// source object must be passed each time.
std::unique_ptr<Object> Scene::copyOf(const Object& source) {
    if (auto it = warm_.find(&source); it != warm_.end() && !it->second.empty()) {
        std::unique_ptr<Object> copy = std::move(it->second.back());
        it->second.pop_back();
        return copy;
    }
    auto copy = source.clone();
    copy->setName(copyName(source));
    return copy;
}

// Adds to what is already kept rather than topping it up: with 3 copies waiting, a count of 5
// leaves 8. The copies belong to no scene and have had no onCreate; warmTree only calls onWarm on
// them, an object's own components before its children's.
void Scene::keepWarm(const Object& source, int count) {
    if (tearingDown_ || count <= 0) return;
    auto& list = warm_[&source];
    list.reserve(list.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto copy = source.clone();
        copy->setName(copyName(source));
        warmTree(*copy);
        list.push_back(std::move(copy));
    }
}

void Scene::keepWarm(const Template& source, int count) { keepWarm(source.root(), count); }

void Scene::dropWarm(const Object& source) { warm_.erase(&source); }

int Scene::warmCopies(const Object& source) const {
    const auto it = warm_.find(&source);
    return it == warm_.end() ? 0 : static_cast<int>(it->second.size());
}

Object& Scene::instantiate(const Object& source, Vec3 position, Vec3 euler, Object* parent) {
    auto copy = copyOf(source);
    // Placed before activation, so creation callbacks see where they are.
    Object& o = link(std::move(copy), parent);
    o.transform().setPosition(position);
    o.transform().setEuler(euler);
    if (o.activeInHierarchy()) activateTree(o);
    return o;
}

Object& Scene::instantiate(const Object& source, Object* parent, bool keepWorld) {
    const Vec3 worldPos = source.transform().position();
    const Vec3 worldEuler = source.transform().euler();
    auto copy = copyOf(source);
    Object& o = link(std::move(copy), parent);
    // The pose is set after linking, so the copy ends up at the source's world position and angles
    // whatever its parent's transform is.
    if (keepWorld) {
        o.transform().setPosition(worldPos);
        o.transform().setEuler(worldEuler);
    }
    if (o.activeInHierarchy()) activateTree(o);
    return o;
}

Object& Scene::instantiate(const Template& source, Vec3 position, Vec3 euler, Object* parent) {
    return instantiate(source.root(), position, euler, parent);
}

Object& Scene::instantiate(const Template& source, Object* parent, bool keepWorld) {
    return instantiate(source.root(), parent, keepWorld);
}

// Does nothing for an object of another scene. Without a delay the object stays in the tree until
// the next flushDestroys, and destroying_ keeps a second call from queueing it again.
void Scene::destroy(Object& object, float delay) {
    if (object.scene_ != this) return;
    if (delay > 0) {
        // At clock time 10 a delay of 2.5 is due at 12.5. destroying_ stays unset, so the object
        // can still be destroyed sooner; this entry's Ref then finds nothing and is dropped.
        delayed_.push_back({Ref<Object>(object), engine_.clock().time() + delay});
        return;
    }
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(Ref<Object>(object));
}

void Scene::recycle(Object& copy, const Object& source, float delay) {
    if (copy.scene_ != this || copy.destroying_) return;
    if (delay > 0) {
        // The source is held by plain address while the entry waits, so it has to outlive the
        // delay.
        delayed_.push_back({Ref<Object>(copy), engine_.clock().time() + delay, &source});
        return;
    }
    // The same copy may be queued twice: recycleNow renews its handle, so the second entry's Ref
    // no longer finds it.
    recycleQueue_.push_back({Ref<Object>(copy), &source});
}

void Scene::recycleNow(Object& copy, const Object& source) {
    // A copy going with its parent goes with it.
    for (const Object* o = &copy; o; o = o->parent_)
        if (o->destroying_) return;
    if (copy.activeInHierarchy()) deactivateTree(copy);
    // This clears created_ on each component, so onCreate runs again when the copy is next taken
    // out and activated.
    callDestroyed(copy);
    auto& from = copy.parent_ ? copy.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &copy; });
    if (it == from.end()) return;
    std::unique_ptr<Object> kept = std::move(*it);
    from.erase(it);
    assignScene(copy, nullptr);
    // What held the copy holds nothing now, as if it had been destroyed;
    // its parts keep their identity, and so the references among them.
    copy.renewHandle();
    copy.parent_ = nullptr;
    ++Object::hierarchyChanges_;
    copy.refreshActive();
    // The warm list of a source kept warm before has its room already.
    warm_[&source].push_back(std::move(kept));
}

Object* Scene::find(std::string_view name) const {
    // "Level/Door/Handle" looks for active roots named "Level" and asks each for "Door/Handle". A
    // root without that path, or with an inactive object at its end, does not stop the search; the
    // next root of the same name is tried.
    if (name.find('/') != std::string_view::npos) {
        const auto slash = name.find('/');
        for (const auto& r : roots_)
            if (r->name() == name.substr(0, slash) && r->activeSelf())
                if (Object* o = r->findPath(name.substr(slash + 1)); o && o->activeInHierarchy()) return o;
        return nullptr;
    }
    return firstActive([&](const Object& o) { return o.name() == name; });
}

Object* Scene::findWithTag(std::string_view tag) const {
    return firstActive([&](const Object& o) { return o.tag() == tag; });
}

// The match function refuses every object so that the walk covers the whole active tree,
// collecting on the way. Results are appended; out is not cleared first.
void Scene::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
    firstActive([&](const Object& o) {
        if (o.tag() == tag) out.push_back(const_cast<Object*>(&o));
        return false;
    });
}

namespace {
// Recursion rather than a stack of its own: a find made every frame
// (a spawner looking up its target) then allocates nothing.
const Object* firstActiveIn(const Object& o, const std::function<bool(const Object&)>& match) {
    // Testing the object's own flag is enough, because the walk starts at the roots and has
    // already turned back at any inactive ancestor.
    if (!o.activeSelf()) return nullptr;
    if (match(o)) return &o;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (const Object* found = firstActiveIn(*o.child(i), match)) return found;
    return nullptr;
}
}  // namespace

Object* Scene::firstActive(const std::function<bool(const Object&)>& match) const {
    // Depth first in child order, skipping inactive subtrees, as a player
    // reading the scene tree top to bottom would.
    for (const auto& r : roots_)
        if (const Object* found = firstActiveIn(*r, match)) return const_cast<Object*>(found);
    return nullptr;
}

// Counts inactive objects too, but not warm copies, which are outside roots_.
std::size_t Scene::objectCount() const {
    std::size_t n = 0;
    std::vector<const Object*> stack;
    for (const auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        ++n;
        for (const auto& c : o->children_) stack.push_back(c.get());
    }
    return n;
}

// Lifecycle ------------------------------------------------------------------

void Scene::activateTree(Object& o) {
    // Indexes, not iterators: callbacks may add components and children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // Checked again before each component and child, since the callback just run may have
        // deactivated this object or one above it.
        if (!o.activeInHierarchy()) return;
        activateComponent(*o.components_[i]);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        if (!o.activeInHierarchy()) return;
        Object& child = *o.children_[i];
        if (child.activeSelf_) activateTree(child);
    }
}

// Children that are inactive themselves are skipped: nothing below them is running.
void Scene::deactivateTree(Object& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) deactivateComponent(*o.components_[i], true);
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        Object& child = *o.children_[i];
        if (child.activeSelf_) deactivateTree(child);
    }
}

void Scene::activateComponent(Component& c) {
    if (c.removing_ || tearingDown_) return;
    if (!c.created_) {
        // Set before the callback, so an onCreate that leads back here does not run twice. A
        // disabled component is still created; only the activation below needs it enabled.
        c.created_ = true;
        c.onCreate();
    }
    // Everything is tested after onCreate because that callback may have disabled, removed or
    // already activated the component, or deactivated its object.
    if (!c.enabled_ || c.active_ || !c.object_->activeInHierarchy() || c.removing_) return;
    c.active_ = true;
    for (int p = 0; p < kPhaseCount; ++p)
        if (c.phases_ & kPhaseBits[p]) {
            // The slot remembers the component's place in the phase list, so deactivation can
            // clear the entry without searching.
            c.slots_[p] = static_cast<std::int32_t>(lists_[p].size());
            lists_[p].push_back(&c);
        }
    if (!c.started_ && !c.firstRunQueued_) {
        // A component switched off and on again before the next runFirstRuns is queued only once.
        c.firstRunQueued_ = true;
        firstRuns_.push_back(Ref<Component>(c));
    }
    c.onActivate();
    // Not if onActivate deactivated it: its leave side has already run.
    if (c.active_ && c.info_) c.info_->enterActive(c);
}

void Scene::deactivateComponent(Component& c, bool stopRoutines) {
    if (!c.active_) return;
    c.active_ = false;
    for (int p = 0; p < kPhaseCount; ++p)
        if (c.slots_[p] >= 0) {
            // The entry is emptied, not erased, because a phase pass may be walking this list and
            // erasing would shift the components it has yet to reach. compactLists closes the gap
            // later.
            lists_[p][static_cast<std::size_t>(c.slots_[p])] = nullptr;
            c.slots_[p] = -1;
            listDirty_[p] = true;
        }
    // Mirrors activation, where onActivate comes before the enter hooks.
    if (c.info_) c.info_->leaveActive(c);
    c.onDeactivate();
    if (stopRoutines) engine_.scheduler().stopAll(c);
}

void Scene::queueRemoval(Component& c) { removalQueue_.push_back(Ref<Component>(c)); }

// Children go before their parent's components. Routines and delayed calls are stopped for every
// component, but onDestroyed is called only on those that had onCreate, and clearing created_
// first keeps it to one call.
void Scene::callDestroyed(Object& o) {
    for (std::size_t i = 0; i < o.children_.size(); ++i) callDestroyed(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        engine_.scheduler().stopAll(c);
        engine_.scheduler().cancelCalls(c, {});
        if (c.created_) {
            c.created_ = false;
            c.onDestroyed();
        }
    }
}

void Scene::destroyNow(Object& o) {
    if (o.activeInHierarchy()) deactivateTree(o);
    callDestroyed(o);
    // The owning list is looked up and searched after the callbacks, which may have added or moved
    // siblings.
    auto& from = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != from.end()) {
        // Ownership is taken out before the erase, so the object is freed at the end of this
        // block, when the list it came from is whole again.
        std::unique_ptr<Object> dead = std::move(*it);
        from.erase(it);
    }
}

// Frame passes ---------------------------------------------------------------

void Scene::runFirstRuns() {
    // The size is read on each turn, so components that an onFirstRun activates get their own
    // first run in this same pass.
    for (std::size_t i = 0; i < firstRuns_.size(); ++i) {
        Component* c = firstRuns_[i].get();
        if (!c) continue;
        // Cleared even if the component is inactive now, so that its next activation can queue it
        // again.
        c->firstRunQueued_ = false;
        if (!c->active_ || c->started_) continue;
        c->started_ = true;
        c->onFirstRun();
    }
    firstRuns_.clear();
}

void Scene::runPhase(int phase, void (Component::*hook)()) {
    auto& list = lists_[phase];
    // Components activated during the pass wait for the next one.
    const std::size_t n = list.size();
    // Indexed access matters here: a hook may activate components and make the list reallocate.
    // The list must not shrink below n during the pass.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) (c->*hook)();
    }
}

void Scene::physicsStep() { runPhase(0, &Component::onPhysicsStep); }
void Scene::frame() { runPhase(1, &Component::onFrame); }
void Scene::lateFrame() { runPhase(2, &Component::onLateFrame); }

// Keeps the running order and rewrites each moved component's slot: [A, empty, B] becomes [A, B]
// and B's slot goes from 2 to 1. With a stale slot, deactivating B would clear the wrong entry.
void Scene::compactLists() {
    for (int p = 0; p < kPhaseCount; ++p) {
        if (!listDirty_[p]) continue;
        auto& list = lists_[p];
        std::size_t k = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) {
                c->slots_[p] = static_cast<std::int32_t>(k);
                list[k++] = c;
            }
        list.resize(k);
        listDirty_[p] = false;
    }
}

void Scene::flushDestroys() {
    const double now = engine_.clock().time();
    for (std::size_t i = 0; i < delayed_.size();) {
        // The small tolerance lets an entry fire on the frame it was meant for when rounding
        // leaves the clock a hair short of the due time.
        if (now + 1e-9 >= delayed_[i].due) {
            if (Object* o = delayed_[i].object.get()) {
                if (delayed_[i].recycleAs)
                    recycle(*o, *delayed_[i].recycleAs);
                else
                    destroy(*o);
            }
            // The last entry fills the hole and i stays put, so the moved entry is examined next.
            // Entries due in the same flush are therefore not handled in the order they were
            // added.
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // Copies kept for later leave first, unless they go with what holds
    // them.
    for (std::size_t i = 0; i < recycleQueue_.size(); ++i)
        if (Object* o = recycleQueue_[i].copy.get()) recycleNow(*o, *recycleQueue_[i].source);
    recycleQueue_.clear();
    // Destruction callbacks may destroy more; go until nothing is left.
    while (!removalQueue_.empty() || !destroyQueue_.empty()) {
        // Swapping leaves an empty queue for callbacks to add to while this batch is walked, and
        // both vectors keep their capacity. Anything added is picked up by the next round of the
        // outer loop.
        removalWork_.swap(removalQueue_);
        for (auto& r : removalWork_) {
            Component* c = r.get();
            if (!c) continue;
            // Taken now because the component is freed by the erase below, after its callbacks
            // have run.
            Object& owner = *c->object_;
            deactivateComponent(*c, true);
            engine_.scheduler().stopAll(*c);
            engine_.scheduler().cancelCalls(*c, {});
            if (c->created_) {
                c->created_ = false;
                c->onDestroyed();
            }
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        removalWork_.clear();
        // An object whose ancestor was freed earlier in the batch is gone already, so its Ref
        // gives null and it is skipped.
        destroyWork_.swap(destroyQueue_);
        for (auto& r : destroyWork_)
            if (Object* o = r.get()) destroyNow(*o);
        destroyWork_.clear();
    }
    compactLists();
}

}  // namespace ink
