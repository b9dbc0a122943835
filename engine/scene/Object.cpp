/*
 * Keeps the object tree, its cached active state and its component lists in step, and copies whole
 * subtrees. setActive and setParent share one order: note the old effective state, change the
 * links or flag, refresh the cached values, and only then let activationChanged tell the scene, so
 * callbacks meet a finished tree. Copying takes two passes: cloneInto builds the objects and
 * records old and new pairs, then clone redirects the references inside the copied components.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <bit>

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace ink {

Object::Object(std::string name) : name_(std::move(name)) {}

// The explicit clears set the order: left to themselves, members go in reverse of their
// declaration, which would destroy components_ before children_.
Object::~Object() {
    // Children first, then components, so nothing outlives what it sits on.
    children_.clear();
    components_.clear();
}

void Object::refreshActive() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on this value alone from above, so if it holds, theirs hold too and the
    // walk is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Without recursion: a tree may be deep. Nothing is called back from
    // here, so one scratch stack serves every call without allocating.
    static thread_local std::vector<Object*> stack;
    stack.clear();
    for (const auto& c : children_) stack.push_back(c.get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // A parent's value is written before its children are pushed, so it is already final here.
        const bool value = o->activeSelf_ && o->parent_->activeInHierarchy_;
        // When the top goes inactive, a child whose own flag was off is already false, and so is
        // everything below it; that branch is left alone.
        if (value == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = value;
        for (const auto& c : o->children_) stack.push_back(c.get());
    }
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent the effective state is false
    // before and after, so only the flag is stored and no activation follows.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    refreshActive();
    activationChanged(was);
}

void Object::activationChanged(bool was) {
    if (!scene_) return;
    const bool now = activeInHierarchy();
    if (was && !now)
        scene_->deactivateTree(*this);
    else if (!was && now)
        scene_->activateTree(*this);
}

std::size_t Object::siblingIndex() const {
    // An object with neither parent nor scene searches its own children, does not find itself
    // there and gets 0.
    const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots() : children_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

Object* Object::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// "Bones/Hip" splits at index 5: "Bones" is looked up first, then "Hip" in what was found. Empty
// parts and "." stay on the same object, so "./Bones//Hip" leads to the same place. A missing
// child ends the loop with nullptr.
Object* Object::findPath(std::string_view path) const {
    const Object* o = this;
    while (!path.empty() && o) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") o = o->findChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(o);
}

bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Either case would close a loop in the parent links, and walks up the tree would not end.
    // isChildOf starts at the parent, so the object itself needs its own test.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        log::error("'" + name_ + "' cannot be placed under its own descendant '" + parent->name_ + "'");
        return;
    }
    if (parent && parent->scene_ != scene_) {
        log::error("'" + name_ + "' cannot be placed under '" + parent->name_ + "' of another scene");
        return;
    }
    if (!parent && !scene_) {
        log::error("'" + name_ + "' has no scene to become a root of");
        return;
    }
    // World values have to be taken while the old parent is still linked.
    const Vec3 worldPos = transform_.position();
    const Vec3 worldEuler = transform_.euler();
    const Vec3 worldScale = transform_.lossyScale();
    const bool was = activeInHierarchy();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is moved out before the erase, which would otherwise destroy this object in the
    // middle of its own method.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    ++hierarchyChanges_;
    auto& to = parent_ ? parent_->children_ : scene_->roots_;
    to.push_back(std::move(self));
    if (scene_) scene_->order().placedLast(*this);
    refreshActive();

    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setEuler(worldEuler);
        const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // A world scale of 6 under a parent scaled by 2 becomes a local 3. Where the parent's
        // scale is 0 the world value is used undivided.
        transform_.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last because the scene may run component hooks, which should see the new parent and
    // placement.
    activationChanged(was);
}

namespace {
std::unique_ptr<Object> cloneInto(const Object& src, CloneMap& map, std::vector<Component*>& made);
}

std::unique_ptr<Object> Object::clone() const {
    // The pairing and the list of made components are kept from copy to
    // copy; a component whose copy makes a copy of its own gets fresh ones.
    static thread_local CloneMap keptMap;
    static thread_local std::vector<Component*> keptMade;
    static thread_local bool inUse = false;
    CloneMap ownMap;
    std::vector<Component*> ownMade;
    // Only the outermost copy on a thread uses the kept containers; a nested one would otherwise
    // clear the pairs that the outer one still needs.
    const bool keep = !inUse;
    CloneMap& map = keep ? keptMap : ownMap;
    std::vector<Component*>& made = keep ? keptMade : ownMade;
    inUse = true;
    map.clear();
    made.clear();
    auto copy = cloneInto(*this, map, made);
    // Waits for the whole tree, since a component may refer to an object or component that is
    // copied after it.
    for (Component* c : made)
        if (c->info()) c->info()->remapAll(*c, map);
    if (keep) inUse = false;
    return copy;
}

// Takes ownership and refreshes the child's cached active state against its new parent, but starts
// no activation.
void Object::addChild(std::unique_ptr<Object> child) {
    child->parent_ = this;
    ++hierarchyChanges_;
    child->scene_ = scene_;
    child->refreshActive();
    children_.push_back(std::move(child));
    if (scene_) scene_->order().placedLast(*children_.back());
}

namespace {
std::unique_ptr<Object> cloneInto(const Object& src, CloneMap& map, std::vector<Component*>& made) {
    auto o = std::make_unique<Object>(src.name());
    map.add(&src, o.get());
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->setActive(src.activeSelf());
    // Local values are enough: the new object gets its parent only when the caller links it, and
    // its world placement follows from that.
    o->transform().setLocalPosition(src.transform().localPosition());
    o->transform().setLocalEuler(src.transform().localEuler());
    o->transform().setLocalScale(src.transform().localScale());
    // The room one push at a time would have ended with, taken at once.
    if (!src.components().empty()) o->reserveComponents(std::bit_ceil(src.components().size()));
    for (const auto& c : src.components()) {
        auto copy = ComponentRegistry::get().clone(*c);
        if (!copy) {
            log::error("component of '" + src.name() + "' cannot be copied (class not registered)");
            continue;
        }
        // Components are paired as well as objects, so references to either kind can be
        // redirected.
        map.add(c.get(), copy.get());
        made.push_back(copy.get());
        o->attach(std::move(copy));
    }
    // Five children reserve room for eight. std::bit_ceil(0) is 1, so the test spares a childless
    // object an allocation.
    if (src.childCount() > 0) o->reserveChildren(std::bit_ceil(src.childCount()));
    for (std::size_t i = 0; i < src.childCount(); ++i) o->addChild(cloneInto(*src.child(i), map, made));
    return o;
}
}  // namespace

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    // A component copied from an attached one already carries its info; the lookup by exact type
    // serves those that arrive without it.
    if (!c.info_) c.info_ = ComponentRegistry::get().find(typeid(c));
    // The registry's entry is of the exact class, so its id is the component's.
    if (c.typeId_ == 0 && c.info_) c.typeId_ = c.info_->typeId;
    components_.push_back(std::move(component));
    // The component is in the list by now, so its hooks can find it through the object. The
    // reference stays valid because moving the unique_ptr does not move the component.
    if (scene_ && activeInHierarchy()) scene_->activateComponent(c);
}

void Object::removeComponent(Component& component) {
    if (component.object_ != this || component.removing_) return;
    // Set first, so get and getAll skip the component at once and a second request is ignored.
    // Without a scene there is no queue, and the component is destroyed before this returns.
    component.removing_ = true;
    if (scene_)
        scene_->queueRemoval(component);
    else
        std::erase_if(components_, [&](const auto& p) { return p.get() == &component; });
}

}  // namespace ink
