// Run-time state of a component: what it builds while it runs (its physics
// body, a playing voice, its place in a state machine or in a module's list).
// Wrapping those members in RunState lets the component's default copy be
// the right one: a copy (a template's instance, a pooled clone) takes every
// configured field and starts with this state fresh, so a configured field
// added later cannot be forgotten in a hand-written copy constructor.
//
//   struct Live { b2Body* body = nullptr; bool hasSynced = false; };
//   RunState<Live> live_;      // live_.body, as with a plain Live
//   RunState<bool> listed_;    // a scalar reads and assigns as one
//
// Constructing one RunState from another (copying or moving the component)
// gives a value-initialised T: member initialisers applied, the rest zero.
// The state belongs to the instance that built it, and others often point
// back at that instance (a physics world, a mixer slot), so it never travels
// to a new one. Assignment is the owner setting its own state and assigns
// the value: `live_ = {}` starts it over.
#pragma once

#include <type_traits>

namespace ink {

template <class T, bool = std::is_class_v<T>>
class RunState : public T {
public:
    RunState() : T() {}
    RunState(const RunState&) : T() {}
    RunState(RunState&&) noexcept(std::is_nothrow_default_constructible_v<T>) : T() {}
    RunState& operator=(const RunState& other) {
        T::operator=(static_cast<const T&>(other));
        return *this;
    }
    RunState& operator=(RunState&& other) noexcept(std::is_nothrow_move_assignable_v<T>) {
        T::operator=(static_cast<T&&>(other));
        return *this;
    }
    ~RunState() = default;
};

// A scalar (flag, counter, pointer) cannot be a base class; it is held and
// converts to and from T.
template <class T>
class RunState<T, false> {
public:
    RunState() = default;
    RunState(const RunState&) {}
    RunState(RunState&&) noexcept {}
    RunState& operator=(const RunState& other) = default;
    RunState& operator=(RunState&& other) noexcept = default;
    ~RunState() = default;

    RunState& operator=(T v) {
        value_ = v;
        return *this;
    }
    operator T&() { return value_; }              // NOLINT: reads as the value it holds
    operator const T&() const { return value_; }  // NOLINT
    T& get() { return value_; }
    const T& get() const { return value_; }

private:
    T value_{};
};

}  // namespace ink
