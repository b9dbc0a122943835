// The key/value settings store that holds everything the game keeps between
// runs: int, float and string values under string keys.
//
// Reads see every write at once; only flush() makes writes durable, and a
// change opened with StoreChange makes the writes inside it durable together
// or not at all. A read
// of a key that holds another type gives the default, as the game expects:
// "coins" read as a string is not an error, it is simply not there.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ink {

enum class StoredType { Int = 0, Float = 1, String = 2 };

// The index of each alternative is its StoredType.
using StoredValue = std::variant<int, float, std::string>;

inline StoredType storedTypeOf(const StoredValue& v) { return static_cast<StoredType>(v.index()); }
// "int", "float", "string": the words `save show` prints and exports use.
const char* storedTypeName(StoredType type);

struct StoredEntry {
    std::string key;
    StoredValue value;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool has(std::string_view key) const = 0;
    virtual int getInt(std::string_view key, int def = 0) const = 0;
    virtual float getFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view def = {}) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void remove(std::string_view key) = 0;

    // Makes every write so far durable. False when they could not be
    // written; they stay pending and the next flush tries again. Inside a
    // change the writes are held for the change's end, and this says true.
    bool flush();

    // A change that spans several keys (a purchase takes the coins and
    // gives the item) commits whole: flushes inside it wait for its end, so
    // a kill between its writes finds all of them or none. Changes nest;
    // the outermost end commits, and says whether it did.
    void beginChange() { ++changeDepth_; }
    bool endChange();
    bool inChange() const { return changeDepth_ > 0; }

    // Every key, in key order (the save commands list and export them).
    virtual std::vector<StoredEntry> entries() const = 0;
    // Replaces the whole store with `entries` and makes it durable at once,
    // all or nothing. False (and the store unchanged) when it fails.
    virtual bool replaceAll(const std::vector<StoredEntry>& entries) = 0;

protected:
    // What flush() does outside a change.
    virtual bool commit() = 0;

private:
    int changeDepth_ = 0;
};

// A change on `store` from here to commit() or the end of the scope.
class StoreChange {
public:
    explicit StoreChange(SettingsStore& store) : store_(store) { store_.beginChange(); }
    ~StoreChange() {
        if (open_) store_.endChange();
    }
    StoreChange(const StoreChange&) = delete;
    StoreChange& operator=(const StoreChange&) = delete;

    // Ends the change now; false when its writes could not be made durable.
    bool commit() {
        if (!open_) return true;
        open_ = false;
        return store_.endChange();
    }

private:
    SettingsStore& store_;
    bool open_ = true;
};

// A store that lives in memory only: tests, and the game when no folder can
// hold a save.
class MemoryStore : public SettingsStore {
public:
    bool has(std::string_view key) const override;
    int getInt(std::string_view key, int def = 0) const override;
    float getFloat(std::string_view key, float def = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view def = {}) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;

    std::vector<StoredEntry> entries() const override;
    bool replaceAll(const std::vector<StoredEntry>& entries) override;

    // How many times flush() was called (tests check that writes flush).
    int flushCount() const { return flushes_; }
    void clear() { values_.clear(); }

protected:
    bool commit() override;
    const StoredValue* lookup(std::string_view key) const;
    void put(std::string_view key, StoredValue value);

    std::map<std::string, StoredValue, std::less<>> values_;
    int flushes_ = 0;
};

}  // namespace ink
