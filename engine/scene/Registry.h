// Component classes registered by name: how content creates them, which of
// their fields a file may configure, and which of their operations can be
// called by name (delayed calls, animation events).
//
//   INK_COMPONENT(PoolObjects) {
//       c.field("templates", &PoolObjects::templates);
//       c.field("initCount", &PoolObjects::initCount);
//   }
//   INK_COMPONENT(BossEnemy) {
//       c.base<Enemy>();                      // Enemy's fields and operations too
//       c.op("CameraShakeOn", &BossEnemy::CameraShakeOn);
//   }
//   INK_COMPONENT(Compass) {                  // work tied to being active
//       c.whileActive([](Compass& k) { k.attach(); }, [](Compass& k) { k.detach(); });
//   }
//
// Put the registration in the class's .cpp file.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Resource.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace ink {

// The argument of an operation called by name: none, or one float, int,
// string or resource. Booleans travel as ints 0 and 1.
struct OpArg {
    enum class Kind { None, Float, Int, String, Object };
    Kind kind = Kind::None;
    float f = 0;
    int i = 0;
    std::string s;
    Resource* object = nullptr;

    static OpArg ofFloat(float v) {
        OpArg a;
        a.kind = Kind::Float;
        a.f = v;
        return a;
    }
    static OpArg ofInt(int v) {
        OpArg a;
        a.kind = Kind::Int;
        a.i = v;
        return a;
    }
    static OpArg ofString(std::string v) {
        OpArg a;
        a.kind = Kind::String;
        a.s = std::move(v);
        return a;
    }
    static OpArg ofObject(Resource* v) {
        OpArg a;
        a.kind = Kind::Object;
        a.object = v;
        return a;
    }

    float asFloat() const { return kind == Kind::Int ? static_cast<float>(i) : f; }
    int asInt() const { return kind == Kind::Float ? static_cast<int>(f) : i; }
    template <class T>
    T as() const {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
            return static_cast<D>(asFloat());
        else if constexpr (std::is_same_v<D, bool>)
            return asInt() != 0;
        else if constexpr (std::is_enum_v<D>)
            return static_cast<D>(asInt());
        else if constexpr (std::is_integral_v<D>)
            return static_cast<D>(asInt());
        else if constexpr (std::is_same_v<D, std::string>)
            return s;
        else if constexpr (std::is_pointer_v<D>)
            return dynamic_cast<D>(object);
        else
            static_assert(sizeof(D) == 0, "unsupported operation argument");
    }
};

struct OpInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

struct FieldInfo {
    std::string name;
    // The field holds a bool: an animation gives it true/false, not a number.
    bool isBool = false;
    std::function<void(Component&, const Data&, LoadContext&)> read;
    std::function<void(Component&, const CloneMap&)> remap;
    // Whether `a` holds `b`'s value, with b's references into a copied tree
    // taken as pointing into the copy (as remap does); how a copy is checked
    // against its source. Empty when the field's type has no ==.
    std::function<bool(const Component& a, const Component& b, const CloneMap&)> equals;
};

// Work a class does on every activation and undoes on every deactivation,
// declared once with the class rather than mirrored in each onActivate and
// onDeactivate. See Component.h for exactly when each side runs.
struct ActiveHook {
    std::function<void(Component&)> enter;
    std::function<void(Component&)> leave;
};

struct ComponentInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::optional<std::type_index> baseType;
    ComponentTypeId typeId = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty: not copyable
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<ActiveHook> activeHooks;
    // Load-time checks of a configured component (see ComponentBuilder::check).
    std::vector<std::function<void(Component&, LoadContext&)>> checks;
    std::uint8_t phases = 0;

    // Own first, then the base classes'.
    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    const ComponentInfo* base() const;
    void remapAll(Component& c, const CloneMap& map) const;
    // The base classes' hooks enter first and leave last, as a derived class
    // that calls its base's onActivate first would have it; within a class,
    // hooks enter in the order declared and leave in reverse.
    void enterActive(Component& c) const;
    void leaveActive(Component& c) const;

private:
    // The base once found: every activation and copy asks for it, and a
    // lookup by type compares type names.
    mutable const ComponentInfo* base_ = nullptr;
};

class ComponentRegistry {
public:
    static ComponentRegistry& get();
    const ComponentInfo* find(std::string_view name) const;
    const ComponentInfo* find(std::type_index type) const;
    ComponentInfo& add(std::unique_ptr<ComponentInfo> info);
    std::unique_ptr<Component> create(const ComponentInfo& info) const;
    std::unique_ptr<Component> clone(const Component& source) const;
    // Every registered class, in registration order.
    const std::vector<std::unique_ptr<ComponentInfo>>& all() const { return infos_; }

private:
    std::vector<std::unique_ptr<ComponentInfo>> infos_;
};

template <class T>
T* findComponentFor(Object& o) {
    return o.get<T>();
}

namespace detail {
// std::vector declares == for any element type, so look through it: a list of
// records without == cannot be compared either.
template <class M>
struct FieldComparable : std::bool_constant<std::equality_comparable<M>> {};
template <class E, class A>
struct FieldComparable<std::vector<E, A>> : FieldComparable<E> {};
}  // namespace detail

template <class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}

    template <class B>
    ComponentBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class C, class M>
    requires std::is_base_of_v<C, T> ComponentBuilder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.isBool = std::is_same_v<M, bool>;
        f.read = [member](Component& c, const Data& d, LoadContext& ctx) {
            readValue(d, static_cast<T&>(c).*member, ctx);
        };
        f.remap = [member](Component& c, const CloneMap& map) { remapValue(static_cast<T&>(c).*member, map); };
        if constexpr (detail::FieldComparable<M>::value)
            f.equals = [member](const Component& a, const Component& b, const CloneMap& map) {
                M expected = static_cast<const T&>(b).*member;
                remapValue(expected, map);
                return static_cast<const T&>(a).*member == expected;
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A check of the configured component, run when a scene loads, once
    // every field is read and every reference resolved; it fails through
    // ctx (ctx.object is the object's path, ctx.field the class's name).
    // What the component will load or copy later is loaded here, so that a
    // fault is found before play starts:
    //   c.check([](NewSpawner& s, LoadContext& ctx) { requireTemplate(..., ctx); });
    // Checks run on scenes, and on templates loaded through requireTemplate;
    // a prototype read for its own sake may still be incomplete.
    ComponentBuilder& check(std::function<void(T&, LoadContext&)> fn) {
        info_.checks.push_back([fn = std::move(fn)](Component& c, LoadContext& ctx) { fn(static_cast<T&>(c), ctx); });
        return *this;
    }

    // Limits every number of the field registered last (a count, each
    // coordinate of a list) to [lo, hi]:
    //   c.field("minute", &Map::minute).range(0, 600);
    ComponentBuilder& range(double lo, double hi) {
        FieldInfo& f = info_.fields.back();
        f.read = [lo, hi, read = std::move(f.read)](Component& c, const Data& d, LoadContext& ctx) {
            requireRange(d, lo, hi, ctx);
            read(c, d, ctx);
        };
        return *this;
    }

    template <class C, class R>
    requires std::is_base_of_v<C, T> ComponentBuilder& op(std::string name, R (C::*fn)()) {
        info_.ops.push_back({std::move(name), [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class R, class A>
    requires std::is_base_of_v<C, T> ComponentBuilder& op(std::string name, R (C::*fn)(A)) {
        info_.ops.push_back(
            {std::move(name), [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.template as<A>()); }});
        return *this;
    }

    // `enter` runs on every activation and `leave` on every deactivation
    // that follows it; either may be empty.
    ComponentBuilder& whileActive(std::function<void(T&)> enter, std::function<void(T&)> leave) {
        ActiveHook hook;
        if (enter) hook.enter = [enter = std::move(enter)](Component& c) { enter(static_cast<T&>(c)); };
        if (leave) hook.leave = [leave = std::move(leave)](Component& c) { leave(static_cast<T&>(c)); };
        info_.activeHooks.push_back(std::move(hook));
        return *this;
    }

private:
    ComponentInfo& info_;
};

template <class T>
bool registerComponent(const char* name, void (*describe)(ComponentBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<ComponentInfo>();
    info->name = name;
    info->type = typeid(T);
    info->typeId = componentTypeId<T>();
    info->phases = Component::phasesOf<T>();
    if constexpr (std::is_default_constructible_v<T>) info->create = [] { return std::make_unique<T>(); };
    if constexpr (std::is_copy_constructible_v<T>)
        info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    ComponentBuilder<T> builder(*info);
    describe(builder);
    ComponentRegistry::get().add(std::move(info));
    return true;
}

#define INK_COMPONENT_AS(Type, Id, Name)                                                                             \
    static void inkDescribe_##Id(::ink::ComponentBuilder<Type>&);                                                    \
    [[maybe_unused]] static const bool inkRegistered_##Id = ::ink::registerComponent<Type>(Name, &inkDescribe_##Id); \
    static void inkDescribe_##Id([[maybe_unused]] ::ink::ComponentBuilder<Type>& c)
#define INK_COMPONENT(Type) INK_COMPONENT_AS(Type, Type, #Type)

}  // namespace ink
