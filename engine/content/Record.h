// Records: plain structs nested in content (a weapon's look, a colour set, a
// burst of particles), each member named once, with its key:
//
//   void readValue(const Data& d, ParticleBurst& out, LoadContext& ctx) {
//       static const auto record = Record<ParticleBurst>("a burst")
//                                      .field("time", &ParticleBurst::time)
//                                      .field("count", &ParticleBurst::count);
//       record.read(d, out, ctx);
//   }
//
// Members are read through readValue, so a record may hold other records and
// lists of them. Keys left out keep what `out` holds. A key the record does
// not know is refused: a misspelt key would otherwise leave its member at
// its default without a word. While a member is read, the context's field is
// the member's path ("ParticleSystem.bursts.count"), so every fault inside
// names it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/Data.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"

namespace ink {

// The keys of one kind of record, without its readers: enough to refuse an
// unknown key in an object that is read by hand.
class RecordKeys {
public:
    // `what` names one record in messages: "a burst".
    explicit RecordKeys(std::string what, std::vector<std::string> keys = {});

    // "a burst {time, count}"
    std::string describe() const;
    // Fails unless `d` is an object with no key outside the list.
    void check(const Data& d, LoadContext& ctx) const;

protected:
    void add(std::string key) { keys_.push_back(std::move(key)); }
    // Index of `key` in the list, or -1.
    int indexOf(std::string_view key) const;
    void requireObject(const Data& d, LoadContext& ctx) const;
    // With ctx.field already naming the key.
    [[noreturn]] void failUnknown(std::string_view key, LoadContext& ctx) const;

private:
    std::string what_;
    std::vector<std::string> keys_;
};

// "outer.key", or "key" at the top of a file.
std::string memberPath(const std::string& outer, std::string_view key);

template <class S>
class Record : public RecordKeys {
public:
    using Reader = std::function<void(S&, const Data&, LoadContext&)>;

    explicit Record(std::string what) : RecordKeys(std::move(what)) {}

    // A member read by its own readValue; members of a base class count.
    template <class C, class M>
    requires std::is_base_of_v<C, S> Record& field(std::string key, M C::*member) {
        return field(std::move(key), member, [](const Data& d, M& out, LoadContext& ctx) { readValue(d, out, ctx); });
    }
    // A member read by `read(data, member, ctx)`, for values whose reading
    // needs more than their type (an item that must be a weapon).
    template <class C, class M, class F>
    requires std::is_base_of_v<C, S> && std::is_invocable_v<const F&, const Data&, M&, LoadContext&> Record& field(
        std::string key, M C::*member, F read) {
        return entry(std::move(key), [member, read = std::move(read)](S& s, const Data& d, LoadContext& ctx) {
            read(d, s.*member, ctx);
        });
    }
    // Limits every number of the member added last to [lo, hi].
    Record& range(double lo, double hi) {
        readers_.back() = [lo, hi, read = std::move(readers_.back())](S& s, const Data& d, LoadContext& ctx) {
            requireRange(d, lo, hi, ctx);
            if (read) read(s, d, ctx);
        };
        return *this;
    }
    // A key another reader takes care of (an item's "kind" picks the record).
    Record& skip(std::string key) { return entry(std::move(key), Reader{}); }

    void read(const Data& d, S& out, LoadContext& ctx) const {
        requireObject(d, ctx);
        const std::string outer = ctx.field;
        for (const auto& [key, value] : d.members()) {
            ctx.field = memberPath(outer, key);
            const int i = indexOf(key);
            if (i < 0) failUnknown(key, ctx);
            if (const Reader& r = readers_[static_cast<std::size_t>(i)]) r(out, value, ctx);
        }
        ctx.field = outer;
    }

private:
    Record& entry(std::string key, Reader read) {
        add(std::move(key));
        readers_.push_back(std::move(read));
        return *this;
    }

    std::vector<Reader> readers_;
};

}  // namespace ink
