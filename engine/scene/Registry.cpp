/*
 * Looks up registered component classes and carries out, through their records, the creation,
 * copying and activation of instances. A record covers one class only; searches, remapping and
 * hooks reach the inherited part by following base() to the parent's record. The single registry
 * owns the records, and a component made by create keeps a pointer to its own.
 */
#include "engine/scene/Registry.h"

#include <unordered_map>

namespace ink {

const FieldInfo* ComponentInfo::field(std::string_view n) const {
    // The nearest class wins: an entry declared in a derived class hides one of the same name in
    // its base.
    for (const ComponentInfo* i = this; i; i = i->base())
        for (const FieldInfo& f : i->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ComponentInfo::op(std::string_view n) const {
    for (const ComponentInfo* i = this; i; i = i->base())
        for (const OpInfo& o : i->ops)
            if (o.name == n) return &o;
    return nullptr;
}

const ComponentInfo* ComponentInfo::base() const {
    // Bases are looked up late: registration order across files is not fixed.
    // A miss is asked again, since the base may register later.
    if (!base_ && baseType) base_ = ComponentRegistry::get().find(*baseType);
    return base_;
}

void ComponentInfo::remapAll(Component& c, const CloneMap& map) const {
    for (const ComponentInfo* i = this; i; i = i->base())
        for (const FieldInfo& f : i->fields)
            if (f.remap) f.remap(c, map);
}

void ComponentInfo::enterActive(Component& c) const {
    // If a base hook deactivates the component, the test in the loop below keeps this class's
    // hooks from entering as well.
    if (const ComponentInfo* b = base()) b->enterActive(c);
    for (const ActiveHook& h : activeHooks) {
        // A hook may deactivate the component; what follows would outlive it.
        if (!c.isActiveAndEnabled()) return;
        if (h.enter) h.enter(c);
    }
}

void ComponentInfo::leaveActive(Component& c) const {
    for (auto h = activeHooks.rbegin(); h != activeHooks.rend(); ++h)
        if (h->leave) h->leave(c);
    if (const ComponentInfo* b = base()) b->leaveActive(c);
}

ComponentRegistry& ComponentRegistry::get() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentInfo* ComponentRegistry::find(std::string_view name) const {
    for (const auto& i : infos_)
        if (i->name == name) return i.get();
    return nullptr;
}

const ComponentInfo* ComponentRegistry::find(std::type_index type) const {
    for (const auto& i : infos_)
        if (i->type == type) return i.get();
    return nullptr;
}

ComponentInfo& ComponentRegistry::add(std::unique_ptr<ComponentInfo> info) {
    infos_.push_back(std::move(info));
    // The reference outlives later additions: growing infos_ moves the owning pointers, not the
    // records.
    return *infos_.back();
}

std::unique_ptr<Component> ComponentRegistry::create(const ComponentInfo& info) const {
    if (!info.create) return nullptr;
    auto c = info.create();
    // Set after construction, so the constructor cannot rely on them; Scene reads info_ and
    // phases_ when it activates the component.
    c->info_ = &info;
    c->typeId_ = info.typeId;
    c->phases_ = info.phases;
    return c;
}

std::unique_ptr<Component> ComponentRegistry::clone(const Component& source) const {
    const ComponentInfo* info = source.info();
    if (!info || !info->clone) return nullptr;
    return info->clone(source);
}

}  // namespace ink
