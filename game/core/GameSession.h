// The game's state, owned by one object per running engine and in two
// lifetimes: the program's part (progress, the run's tally, the settings in
// force: what must survive a change of scene) and the scene's part (the
// level's live objects and counters, the services of the scene), made when
// the scene is first asked for it and gone with the scene.
//
// A subsystem declares its part beside its own code, a plain struct with
// `static constexpr ink::Lifetime lifetime`, and reaches it through
// session().part<P>(). The names the game's code already uses (Map::Location,
// FinishingSystem::globalEpic...) stay, as SessionValue accessors into a part.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Engine.h"

namespace ink {

enum class Lifetime { Program, Scene };

namespace detail {
std::size_t nextSessionSlot();
// A part's number in the session, fixed the first time it is named: a key,
// never state of the game.
template <class P>
inline const std::size_t sessionSlot = nextSessionSlot();
}  // namespace detail

class GameSession : public EngineModule {
public:
    GameSession() = default;
    ~GameSession() override;

    template <class P>
    P& part() {
        static_assert(std::is_same_v<std::remove_cv_t<decltype(P::lifetime)>, Lifetime>,
                      "a session part says its lifetime");
        const std::size_t slot = detail::sessionSlot<P>;
        if (slot >= parts_.size()) parts_.resize(slot + 1);
        Slot& s = parts_[slot];
        if (!s.value) {
            s.value = std::make_unique<Held<P>>();
            s.scene = P::lifetime == Lifetime::Scene;
        }
        return static_cast<Held<P>*>(s.value.get())->value;
    }

    // The old scene is gone (its objects torn down), the new one not yet
    // built: the scene's parts go with the old one.
    void sceneEnded() override;

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class P>
    struct Held : Base {
        P value{};
    };
    struct Slot {
        std::unique_ptr<Base> value;
        bool scene = false;
    };
    std::vector<Slot> parts_;
};

// The running engine's session; the first call adds it to the engine.
// Without an engine (a tool that only reads files) a session of its own.
GameSession& session();

// One value of a session part under the name the game's code uses for it:
//   static constexpr ink::SessionValue<&MapProgram::Location> Location{};
// reads and writes like the variable it stands for.
template <auto Member>
struct SessionValue;

template <class P, class T, T P::*Member>
struct SessionValue<Member> {
    using value_type = T;
    constexpr SessionValue() = default;
    // Not copied: `auto x = Map::Location` would be another name for the
    // value, not the value it holds now; say `int x = ...` or `.value()`.
    SessionValue(const SessionValue&) = delete;
    T& value() const { return session().part<P>().*Member; }
    operator T&() const { return value(); }  // NOLINT: standing in for the variable is the point
    // A Ref or a pointer dereferences to its target.
    decltype(auto) operator*() const {
        if constexpr (requires(T & t) { *t; })
            return *value();
        else
            return value();
    }
    // A Ref or a pointer reads through to its target, anything else to itself.
    decltype(auto) operator->() const {
        if constexpr (requires(T & t) { t.operator->(); } || std::is_pointer_v<T>)
            return value();
        else
            return &value();
    }
    template <class U>
    const SessionValue& operator=(U&& v) const {
        value() = std::forward<U>(v);
        return *this;
    }
    const SessionValue& operator=(T v) const {
        value() = std::move(v);
        return *this;
    }
    const SessionValue& operator=(const SessionValue& o) const {
        value() = o.value();
        return *this;
    }
    template <class U>
    bool operator==(const U& u) const {
        return value() == u;
    }
    template <class U>
    const SessionValue& operator+=(const U& u) const {
        value() += u;
        return *this;
    }
    template <class U>
    const SessionValue& operator-=(const U& u) const {
        value() -= u;
        return *this;
    }
    template <class U>
    const SessionValue& operator*=(const U& u) const {
        value() *= u;
        return *this;
    }
    T& operator++() const { return ++value(); }
    T operator++(int) const { return value()++; }
    T& operator--() const { return --value(); }
    T operator--(int) const { return value()--; }
    // A function called through the name.
    template <class... A>
    decltype(auto) operator()(A&&... a) const requires std::is_invocable_v<T&, A...> {
        return value()(std::forward<A>(a)...);
    }
    template <class I>
    decltype(auto) operator[](I&& i) const {
        return value()[std::forward<I>(i)];
    }

    // What a Ref, a container or a string is asked most.
    decltype(auto) begin() const requires requires(T& t) { t.begin(); }
    { return value().begin(); }
    decltype(auto) end() const requires requires(T& t) { t.end(); }
    { return value().end(); }
    decltype(auto) size() const requires requires(T& t) { t.size(); }
    { return value().size(); }
    decltype(auto) capacity() const requires requires(T& t) { t.capacity(); }
    { return value().capacity(); }
    bool empty() const requires requires(T& t) { t.empty(); }
    { return value().empty(); }
    void clear() const requires requires(T& t) { t.clear(); }
    { value().clear(); }
    template <class... A>
    decltype(auto) push_back(A&&... a) const {
        return value().push_back(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) emplace_back(A&&... a) const {
        return value().emplace_back(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) erase(A&&... a) const {
        return value().erase(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) assign(A&&... a) const {
        return value().assign(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) resize(A&&... a) const {
        return value().resize(std::forward<A>(a)...);
    }
    template <class I>
    decltype(auto) at(I&& i) const {
        return value().at(std::forward<I>(i));
    }
    decltype(auto) back() const requires requires(T& t) { t.back(); }
    { return value().back(); }
    decltype(auto) front() const requires requires(T& t) { t.front(); }
    { return value().front(); }
    void pop_back() const requires requires(T& t) { t.pop_back(); }
    { value().pop_back(); }
    void reserve(std::size_t n) const requires requires(T& t) { t.reserve(n); }
    { value().reserve(n); }
    void reset() const requires requires(T& t) { t.reset(); }
    { value().reset(); }
    bool isNull() const requires requires(T& t) { t.isNull(); }
    { return value().isNull(); }
    explicit operator bool() const requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>) {
        return static_cast<bool>(value());
    }
    // An enum's number, as static_cast would give it from the variable.
    template <class U>
    requires(std::is_enum_v<T>&& std::is_integral_v<U>) explicit operator U() const { return static_cast<U>(value()); }
    // A Ref's target.
    auto get() const requires requires(T& t) { t.get(); }
    { return value().get(); }
};

}  // namespace ink
