// Readers for configured fields: how a value in a content file becomes a
// member of a component. Supported: bool, int, float, double, string, Vec2,
// Vec3, Color, enums (by name or number), lists, resources by path, and
// references to objects and components by path.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/math/Vec.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;
class Component;

// Names of an enumeration's values 0..N-1, for content and for messages:
//   INK_ENUM_NAMES(EventKey, "DamageOnPlayer", "RegenHP", ...)
// at global scope, after the enumeration.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};
#define INK_ENUM_NAMES(E, ...)                                     \
    template <>                                                    \
    struct ink::EnumNames<E> {                                     \
        static constexpr bool defined = true;                      \
        static constexpr std::string_view names[] = {__VA_ARGS__}; \
    }

template <class E>
std::string enumName(E value) {
    if constexpr (EnumNames<E>::defined) {
        const auto i = static_cast<std::size_t>(value);
        if (i < std::size(EnumNames<E>::names)) return std::string(EnumNames<E>::names[i]);
    }
    return std::to_string(static_cast<long long>(value));
}

// When a tree is copied, references that pointed into the original point
// into the copy. A flat list looked up by halves: a copy made in the middle
// of play fills one kept from the copy before, which allocates nothing once
// it has held a tree as large. Each original is paired once.
class CloneMap {
public:
    using Pair = std::pair<const Handled*, Handled*>;
    void add(const Handled* original, Handled* copy) {
        pairs_.emplace_back(original, copy);
        sorted_ = pairs_.size() < 2 || (sorted_ && before(pairs_[pairs_.size() - 2].first, original));
    }
    // The pair of `original`, or end().
    const Pair* find(const Handled* original) const {
        if (!sorted_) {
            std::sort(pairs_.begin(), pairs_.end(),
                      [](const Pair& a, const Pair& b) { return before(a.first, b.first); });
            sorted_ = true;
        }
        const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                         [](const Pair& p, const Handled* k) { return before(p.first, k); });
        return it != pairs_.end() && it->first == original ? &*it : end();
    }
    const Pair* end() const { return nullptr; }
    std::size_t size() const { return pairs_.size(); }
    void clear() {
        pairs_.clear();
        sorted_ = true;
    }
    void reserve(std::size_t n) { pairs_.reserve(n); }

private:
    static bool before(const Handled* a, const Handled* b) { return std::less<const Handled*>{}(a, b); }
    mutable std::vector<Pair> pairs_;
    mutable bool sorted_ = true;
};

// How far from the origin a position or a size may reach, in world units
// (metres; UI pixels stay far inside it). Past it the physics loses
// precision and, near float's limit, asserts.
inline constexpr double kWorldLimit = 100000;

// Numbers from content are finite, and an int or float field takes only
// what its type can hold: a value that would wrap or become infinite is
// refused, with the field named.
void readValue(const Data& d, bool& out, LoadContext& ctx);
void readValue(const Data& d, int& out, LoadContext& ctx);
void readValue(const Data& d, float& out, LoadContext& ctx);
void readValue(const Data& d, double& out, LoadContext& ctx);
void readValue(const Data& d, std::string& out, LoadContext& ctx);
void readValue(const Data& d, Vec2& out, LoadContext& ctx);
void readValue(const Data& d, Vec3& out, LoadContext& ctx);
void readValue(const Data& d, Color& out, LoadContext& ctx);
void readValue(const Data& d, Ref<Object>& out, LoadContext& ctx);
// Finds the object at `path` for a reference field, or fails.
Object& resolveReference(const std::string& path, LoadContext& ctx);
[[noreturn]] void failType(const Data& d, const char* expected, LoadContext& ctx);
// A finite number, or fails.
double readNumber(const Data& d, LoadContext& ctx);
// Fails unless every number in `d` (itself, or the items of a list, at any
// depth) lies in [lo, hi]; what is not a number is left to the reader.
void requireRange(const Data& d, double lo, double hi, LoadContext& ctx);
// "1.5", "Infinity", "NaN": a number as an error message shows it.
std::string describeNumber(double v);

// Defined in Registry.h, where Object is a complete type.
template <class T>
T* findComponentFor(Object& o);

template <class E>
requires std::is_enum_v<E>
void readValue(const Data& d, E& out, LoadContext& ctx) {
    if (d.isInt()) {
        // A number names a value only when the enumeration has it.
        if constexpr (EnumNames<E>::defined) {
            const auto n = static_cast<std::int64_t>(std::size(EnumNames<E>::names));
            if (d.asInt() < 0 || d.asInt() >= n)
                ctx.fail("value number " + std::to_string(d.asInt()) + " is not one of its values (0 to " +
                         std::to_string(n - 1) + ")");
        } else {
            using U = std::underlying_type_t<E>;
            if (std::cmp_less(d.asInt(), std::numeric_limits<U>::min()) ||
                std::cmp_greater(d.asInt(), std::numeric_limits<U>::max()))
                ctx.fail("value number " + std::to_string(d.asInt()) + " is out of range");
        }
        out = static_cast<E>(d.asInt());
        return;
    }
    if constexpr (EnumNames<E>::defined) {
        if (d.isString()) {
            for (std::size_t i = 0; i < std::size(EnumNames<E>::names); ++i)
                if (EnumNames<E>::names[i] == d.asString()) {
                    out = static_cast<E>(i);
                    return;
                }
            ctx.fail("'" + d.asString() + "' is not one of its values");
        }
    }
    failType(d, "a value name or number", ctx);
}

template <class T>
void readValue(const Data& d, std::vector<T>& out, LoadContext& ctx) {
    if (!d.isArray()) failType(d, "a list", ctx);
    out.clear();
    out.resize(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) readValue(d[i], out[i], ctx);
}

template <class T, std::size_t N>
void readValue(const Data& d, std::array<T, N>& out, LoadContext& ctx) {
    if (!d.isArray() || d.size() != N) failType(d, "a list of the right length", ctx);
    for (std::size_t i = 0; i < N; ++i) readValue(d[i], out[i], ctx);
}

// A resource by its path ("Enemies/Enemy1"); null leaves it empty.
template <class T>
requires std::is_base_of_v<Resource, T>
void readValue(const Data& d, T*& out, LoadContext& ctx) {
    if (d.isNull()) {
        out = nullptr;
        return;
    }
    if (!d.isString()) failType(d, "a resource path", ctx);
    try {
        out = ctx.library.require<T>(d.asString());
    } catch (const std::exception& e) {
        ctx.fail(std::string("resource '") + d.asString() + "' cannot be loaded (" + e.what() + ")");
    }
}

// A resource loaded through the loader of its base kind B (items load as
// Item, controllers as RuntimeController, so that one path stays one
// resource) and then required to be a T. `kind` names B in messages
// ("item"), `what` names T ("a weapon"); null leaves it empty.
template <class B, class T>
requires std::is_base_of_v<Resource, B> && std::is_base_of_v<B, T>
void readResourceAs(const Data& d, T*& out, LoadContext& ctx, const char* kind, const char* what) {
    if (d.isNull()) {
        out = nullptr;
        return;
    }
    if (!d.isString()) failType(d, (std::string("a ") + kind + " path or null").c_str(), ctx);
    B* base = nullptr;
    try {
        base = ctx.library.require<B>(d.asString());
    } catch (const std::exception& e) {
        ctx.fail(std::string(kind) + " '" + d.asString() + "' cannot be loaded (" + e.what() + ")");
    }
    out = dynamic_cast<T*>(base);
    if (!out) ctx.fail(std::string(kind) + " '" + d.asString() + "' is not " + what);
}

// A component by the path of its object: the first component of that type.
template <class T>
requires std::is_base_of_v<Component, T>
void readValue(const Data& d, Ref<T>& out, LoadContext& ctx) {
    if (d.isNull()) {
        out = {};
        return;
    }
    if (!d.isString()) failType(d, "an object path", ctx);
    Ref<T>* target = &out;
    ctx.later([target, path = d.asString(), &ctx] {
        Object& o = resolveReference(path, ctx);
        T* c = findComponentFor<T>(o);
        if (!c) ctx.fail("object '" + path + "' has no component of the field's type");
        *target = c;
    });
}

// For loaders that read a file by hand: `d` as a T, with `field` named in
// any fault.
template <class T>
T readField(const Data& d, std::string field, LoadContext& ctx) {
    ctx.field = std::move(field);
    T value{};
    readValue(d, value, ctx);
    return value;
}

template <class T>
void remapValue(T&, const CloneMap&) {}
template <class T>
void remapValue(Ref<T>& ref, const CloneMap& map) {
    if (T* t = ref.get()) {
        if (auto it = map.find(t); it != map.end()) ref = static_cast<T*>(it->second);
    }
}
template <class T>
void remapValue(std::vector<T>& list, const CloneMap& map) {
    for (T& item : list) remapValue(item, map);
}

}  // namespace ink
