/*
 * Holds the keys that one kind of record accepts and words the errors for input that does not fit.
 */
#include "engine/content/Record.h"

#include <algorithm>

namespace ink {

RecordKeys::RecordKeys(std::string what, std::vector<std::string> keys)
    : what_(std::move(what)), keys_(std::move(keys)) {}

std::string RecordKeys::describe() const {
    std::string s = what_ + " {";
    for (std::size_t i = 0; i < keys_.size(); ++i) s += (i ? ", " : "") + keys_[i];
    return s + "}";
}

// Record adds a key and its reader together, so this index also selects the reader.
int RecordKeys::indexOf(std::string_view key) const {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

void RecordKeys::requireObject(const Data& d, LoadContext& ctx) const {
    if (!d.isObject()) failType(d, describe().c_str(), ctx);
}

void RecordKeys::failUnknown(std::string_view key, LoadContext& ctx) const {
    ctx.fail("unknown key '" + std::string(key) + "' in " + describe());
}

void RecordKeys::check(const Data& d, LoadContext& ctx) const {
    requireObject(d, ctx);
    for (const auto& [key, value] : d.members()) {
        (void)value;
        if (indexOf(key) >= 0) continue;
        // The field is extended only on the way to the throw, so a successful check leaves
        // ctx.field as it was. With "bursts" as the field, a stray "tme" is reported at
        // "bursts.tme".
        ctx.field = memberPath(ctx.field, key);
        failUnknown(key, ctx);
    }
}

std::string memberPath(const std::string& outer, std::string_view key) {
    return outer.empty() ? std::string(key) : outer + "." + std::string(key);
}

}  // namespace ink
