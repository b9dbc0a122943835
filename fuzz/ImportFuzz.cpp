#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"
#include "fuzz/FuzzTargets.h"

namespace inkfuzz {

namespace {

namespace fs = std::filesystem;

// One store for the whole run, in memory-backed storage where there is
// some: every input is a whole replacement, so none sees the last one's
// values, and a synced commit costs little there.
struct ScratchStore {
    fs::path folder;
    std::unique_ptr<ink::SqliteStore> store;

    ScratchStore() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "inkblade-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        store = ink::SqliteStore::open(folder);
        if (!store->saving()) std::abort();
    }
    ~ScratchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

std::vector<ink::StoredEntry> byKey(std::vector<ink::StoredEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

bool same(const std::vector<ink::StoredEntry>& a, const std::vector<ink::StoredEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.key == y.key && x.value == y.value; });
}

}  // namespace

void importInput(const std::uint8_t* data, std::size_t size) {
    ink::log::setQuiet(true);
    static ScratchStore scratch;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto entries = ink::parseExport(text, &error);
    if (!entries) {
        if (error.empty()) std::abort();  // a refusal always says why
        return;
    }
    const auto wanted = byKey(*entries);

    // What `save import` does, then what `save show` and `save export` read.
    if (!scratch.store->replaceAll(*entries)) std::abort();
    std::string why;
    auto reader = ink::SqliteStore::openReadOnly(scratch.folder, &why);
    if (!reader) std::abort();
    const auto stored = reader->entries();
    if (!same(stored, wanted)) std::abort();

    auto exported = ink::exportStore(stored, &error);
    if (!exported) std::abort();  // what was imported is text, so it exports
    auto again = ink::parseExport(*exported, &error);
    if (!again || !same(byKey(*again), wanted)) std::abort();
}

}  // namespace inkfuzz
