// Components: the behaviour attached to objects, and the order in which the
// engine calls them.
//
// Lifecycle, for every component of an object that is active in a scene:
//   onCreate       once, the first time the object is active (scene load,
//                  copy, add to an active object, or first activation).
//                  During a scene load every object exists before the first
//                  onCreate runs; creation goes in file order, depth first.
//   onActivate     right after onCreate, and each time the component becomes
//                  active again (object activated or component enabled).
//   enter hooks    the class's declared activation work (ComponentInfo's
//                  activeHooks, the base classes' first), right after
//                  onActivate returns, unless onActivate deactivated the
//                  component.
//   onFirstRun     once, before the component's first step or frame; never
//                  inside the activation call: it runs at the start of the
//                  next frame (or before the next step pass).
//   onPhysicsStep  each fixed physics step, before the physics world steps.
//   onFrame        once per frame, after the physics steps of that frame.
//   onLateFrame    once per frame, after routines and animation.
//   leave hooks    the undoing of the enter hooks (the class's own first,
//                  in reverse), right before onDeactivate, so onActivate and
//                  onDeactivate both run without what the hooks set up. They
//                  run on every deactivation, also one that onActivate or an
//                  enter hook caused before every hook entered, so undoing
//                  what was not done must be harmless.
//   onDeactivate   when the object is deactivated, the component disabled,
//                  or the object destroyed while active. Routines of the
//                  component stop right after it, except when only the
//                  component was disabled.
//   onDestroyed    at the end of the frame in which destruction was asked
//                  for, if onCreate ever ran.
// And, before all of these, only on a copy made ahead by Scene::keepWarm:
//   onWarm         once, while the copy is out of any scene: the copy's own
//                  one-time setup that needs no scene (parts it adds to
//                  itself, room for what it will hold), done at load instead
//                  of in the middle of play. onCreate still runs later and
//                  must do the same work for a copy that was not warmed.
// Overrides of these hooks must be public: the engine only calls the per
// frame hooks of classes that override them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {

class Object;
class Transform;
class Scene;
struct ComponentInfo;
struct OpArg;
struct Collision;
class Collider;
struct PointerEvent;

// A small number per component class, handed out on first use, so that
// looking a component up by type compares numbers instead of asking the
// runtime's type information (a failed dynamic_cast compares type names).
using ComponentTypeId = std::uint32_t;
namespace detail {
ComponentTypeId nextComponentTypeId();
}
template <class T>
ComponentTypeId componentTypeId() {
    static const ComponentTypeId id = detail::nextComponentTypeId();
    return id;
}

class Component : public Handled {
public:
    Component() = default;
    // A copy takes the configuration, never the engine's bookkeeping.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object active in a scene: the component is running.
    bool isActiveAndEnabled() const { return active_; }

    virtual void onWarm() {}
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onFirstRun() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDeactivate() {}
    virtual void onDestroyed() {}
    // Physics contacts and trigger areas, delivered after the step to the
    // components of the collider's object and of its body's object.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onAreaEnter(Collider&) {}
    virtual void onAreaStay(Collider&) {}
    virtual void onAreaExit(Collider&) {}
    // The window gained or lost focus.
    virtual void onFocus(bool) {}

    // Timed routines. A routine runs at once up to its first wait. It fails
    // (and logs) on a component that is not running.
    RoutineHandle startRoutine(Routine routine);
    // Stops one routine of this component; false if it was not running.
    bool stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

    // Runs one of this component's operations by name after `delay` seconds
    // of game time. Cancelled when the component is destroyed.
    void callLater(std::string_view operation, float delay);
    void cancelCalls(std::string_view operation = {});
    bool isCallPending(std::string_view operation) const;
    // Runs an operation of this component by name now; false (and a log
    // line) if the class has no such operation.
    bool invoke(std::string_view operation, const OpArg& arg);
    bool invoke(std::string_view operation);

    // The registered description of this component's class, or nullptr.
    const ComponentInfo* info() const { return info_; }

    // The id of this component's own (most derived) class; 0 if it was made
    // outside Object::add and the registry.
    ComponentTypeId typeId() const { return typeId_; }
    // Whether this component is a T, by id; the class pair is answered by
    // the runtime once and remembered, so steady lookups never cast.
    template <class T>
    static T* cast(Component* c) {
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else if constexpr (!std::is_base_of_v<Component, T>) {
            return dynamic_cast<T*>(c);
        } else {
            if (c->typeId_ == componentTypeId<T>()) return static_cast<T*>(c);
            if constexpr (std::is_final_v<T>) {
                if (c->typeId_ != 0) return nullptr;
            }
            const ComponentTypeId kind = componentTypeId<T>();
            if (c->typeId_ < kKinshipRoom && kind < kKinshipRoom)
                if (const std::uint8_t known = kinship_[c->typeId_ * kKinshipRoom + kind])
                    return known == 1 ? static_cast<T*>(c) : nullptr;
            return isKind(*c, kind, &probe<T>) ? static_cast<T*>(c) : nullptr;
        }
    }

    // Which per-step hooks and contact reports a class overrides.
    enum Phase : std::uint8_t {
        kPhysicsPhase = 1,
        kFramePhase = 2,
        kLatePhase = 4,
        kCollisionEnterHook = 8,
        kCollisionExitHook = 16,
        kAreaEnterHook = 32,
        kAreaStayHook = 64,
        kAreaExitHook = 128,
    };
    template <class T>
    static constexpr std::uint8_t phasesOf() {
        std::uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) m |= kPhysicsPhase;
        if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= kFramePhase;
        if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) m |= kLatePhase;
        using Hit = void (Component::*)(const Collision&);
        using Area = void (Component::*)(Collider&);
        if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), Hit>) m |= kCollisionEnterHook;
        if constexpr (!std::is_same_v<decltype(&T::onCollisionExit), Hit>) m |= kCollisionExitHook;
        if constexpr (!std::is_same_v<decltype(&T::onAreaEnter), Area>) m |= kAreaEnterHook;
        if constexpr (!std::is_same_v<decltype(&T::onAreaStay), Area>) m |= kAreaStayHook;
        if constexpr (!std::is_same_v<decltype(&T::onAreaExit), Area>) m |= kAreaExitHook;
        return m;
    }
    // Whether the class overrides one of `hooks`; a component made outside
    // Object::add and the registry knows nothing of its class and says yes.
    bool overrides(std::uint8_t hooks) const { return phases_ == 0 || (phases_ & hooks) != 0; }

private:
    template <class T>
    static bool probe(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    static bool isKind(const Component& c, ComponentTypeId kind, bool (*probe)(const Component&));
    // kinship_[own class * room + asked class]: 0 not asked yet, 1 is one,
    // 2 is not. Zero before main, so a cast reads it without a call or a
    // guard; classes past the room go to isKind's own table.
    static constexpr std::size_t kKinshipRoom = 512;
    static inline std::uint8_t kinship_[kKinshipRoom * kKinshipRoom] = {};

    friend class Object;
    friend class Scene;
    friend class Scheduler;
    friend struct ComponentInfo;
    friend class ComponentRegistry;
    template <class T>
    friend class ComponentBuilder;

    Object* object_ = nullptr;
    const ComponentInfo* info_ = nullptr;
    ComponentTypeId typeId_ = 0;
    std::uint8_t phases_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;
    bool started_ = false;
    bool firstRunQueued_ = false;
    bool removing_ = false;
    std::int32_t slots_[3] = {-1, -1, -1};
    // Head of this component's routines in the scheduler's table.
    std::uint32_t routineHead_ = UINT32_MAX;
};

}  // namespace ink
