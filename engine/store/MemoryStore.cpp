/*
 * Keeps typed values in an ordered map and holds the flush and change logic that other stores
 * inherit. Reads go through lookup() and writes mostly through put(), so a write is visible to the
 * next read without a flush. flush() and endChange() decide when the virtual commit() runs; here
 * it only counts.
 */
#include "engine/store/SettingsStore.h"

namespace ink {

const char* storedTypeName(StoredType type) {
    switch (type) {
    case StoredType::Int: return "int";
    case StoredType::Float: return "float";
    case StoredType::String: return "string";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to StoredType.
    return "?";
}

const StoredValue* MemoryStore::lookup(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The map compares string_views directly, so a key string is built only for a new key. An existing
// entry takes the new value's type too.
void MemoryStore::put(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

bool MemoryStore::has(std::string_view key) const { return lookup(key) != nullptr; }

int MemoryStore::getInt(std::string_view key, int def) const {
    const StoredValue* v = lookup(key);
    // get_if gives null for another type, so has() can be true while this returns def.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float MemoryStore::getFloat(std::string_view key, float def) const {
    const StoredValue* v = lookup(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string MemoryStore::getString(std::string_view key, std::string_view def) const {
    const StoredValue* v = lookup(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

void MemoryStore::setInt(std::string_view key, int value) { put(key, value); }
void MemoryStore::setFloat(std::string_view key, float value) { put(key, value); }
void MemoryStore::setString(std::string_view key, std::string_view value) {
    // A key that holds a string already takes the new text in that string's
    // own room: the progress written at every level's end is as long each
    // time, and writing it then takes no memory.
    if (auto it = values_.find(key); it != values_.end())
        if (auto* s = std::get_if<std::string>(&it->second)) {
            s->assign(value);
            return;
        }
    put(key, std::string(value));
}

void MemoryStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

bool SettingsStore::flush() { return inChange() || commit(); }

bool SettingsStore::endChange() {
    if (changeDepth_ == 0) return true;
    // With two changes open, the first end leaves depth 1 and returns true without committing; the
    // second reaches 0 and returns commit()'s result.
    return --changeDepth_ > 0 || commit();
}

bool MemoryStore::commit() {
    ++flushes_;
    return true;
}

std::vector<StoredEntry> MemoryStore::entries() const {
    std::vector<StoredEntry> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back({k, v});
    return out;
}

bool MemoryStore::replaceAll(const std::vector<StoredEntry>& entries) {
    values_.clear();
    // Where a key appears twice in the list, the later entry wins.
    for (const auto& e : entries) put(e.key, e.value);
    return true;
}

}  // namespace ink
