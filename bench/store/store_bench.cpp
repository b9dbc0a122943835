// Flushing the settings store against the same rows written straight
// through the sqlite3 C API in one transaction, on the same kind of file
// (WAL, synchronous FULL), in the same run. The ratio is the store's own
// cost: buffering, the dirty set, handing over to the writer thread and
// waiting for its commit.
//
// Reading an export of 25 k, 100 k and 1 M keys: the time per key should
// stay flat as the file grows.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const char* name) {
    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a mutable
    // string.
    std::string pattern = (fs::temp_directory_path() / "inkblade-bench-XXXXXX").string();
    fs::path dir = mkdtemp(pattern.data());
    // Only the parent directory exists at this point; each benchmark removes that parent when it
    // is done, which takes this path with it.
    return dir / name;
}

void storeFlush(benchmark::State& state) {
    ink::log::setQuiet(true);
    const int keys = static_cast<int>(state.range(0));
    fs::path dir = freshDir("store");
    {
        auto s = ink::SqliteStore::open(dir);
        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int k = 0; k < keys; ++k) s->setInt("key" + std::to_string(k), round);
            if (!s->flush() || !s->settle()) state.SkipWithError("flush failed");
        }
    }
    fs::remove_all(dir.parent_path());
}

void rawSqlite(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    fs::path dir = freshDir("raw");
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, 0, ?2)", -1, &up, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int k = 0; k < keys; ++k) {
            std::string key = "key" + std::to_string(k);
            sqlite3_bind_text(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(up, 2, round);
            sqlite3_step(up);
            sqlite3_reset(up);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
    fs::remove_all(dir.parent_path());
}

void readExport(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    std::vector<ink::StoredEntry> entries;
    entries.reserve(static_cast<std::size_t>(keys));
    for (int k = 0; k < keys; ++k) entries.push_back({"key" + std::to_string(k), k});
    const std::string text = *ink::exportStore(entries, nullptr);
    for (auto _ : state) {
        auto parsed = ink::parseExport(text, nullptr);
        if (!parsed || parsed->size() != entries.size()) state.SkipWithError("the export did not read back");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

}  // namespace

BENCHMARK(readExport)->Name("Import/ReadExport")->Arg(25000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(rawSqlite)->Name("Baseline/RawSqliteTransaction")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(storeFlush)->Name("Store/Flush")->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
