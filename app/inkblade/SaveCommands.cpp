// `inkblade save show|export FILE|import FILE`: look at the saved progress
// and move it to another device.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/inkblade/Commands.h"
#include "engine/log/Log.h"
#include "engine/platform/Paths.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"
#include "game/items/SavedItems.h"

namespace inkblade {

namespace {

int fail(const std::string& message) {
    std::cerr << "inkblade save: " << message << "\n";
    return 1;
}

bool canWrite(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / ink::SqliteStore::kFileName;
    std::error_code ec;
    return ::access(folder.c_str(), W_OK) == 0 && (!std::filesystem::exists(file, ec) || ::access(file.c_str(), W_OK) == 0);
}

// The store to look at. With the folder to itself the command opens it as
// the game would (a damaged file is set aside then); while a game runs, or
// where the folder cannot be written, it reads the files as they stand and
// changes nothing. Null once the reason has been told.
std::unique_ptr<ink::SqliteStore> openToRead(const CommonOptions& common, ink::FolderLock& lock) {
    const auto folder = ink::resolveDataDir(common.dataDir);
    lock = ink::FolderLock::take(folder, ink::FolderLock::Holder::Tool);
    if (lock.held() && canWrite(folder)) {
        auto store = ink::SqliteStore::open(folder);
        if (!store->saving()) return nullptr;  // the store has said why
        return store;
    }
    std::error_code ec;
    if (!lock.held() && !std::filesystem::is_directory(folder, ec)) {
        fail(lock.why());
        return nullptr;
    }
    std::string why;
    auto store = ink::SqliteStore::openReadOnly(folder, &why);
    if (!store) {
        fail(why);
        return nullptr;
    }
    std::cerr << "inkblade save: " << (lock.held() ? "the data folder " + folder.string() + " cannot be written" : lock.why())
              << "; the store is read as it stands\n";
    return store;
}

int show(const CommonOptions& common) {
    ink::FolderLock lock;
    auto store = openToRead(common, lock);
    if (!store) return 1;
    const auto entries = store->entries();
    std::cout << "# " << store->file().string() << ": " << entries.size() << (entries.size() == 1 ? " key" : " keys")
              << "\n";
    for (const auto& e : entries)
        std::cout << ink::describeValue(e.key) << "\t" << ink::storedTypeName(ink::storedTypeOf(e.value)) << "\t"
                  << ink::describeValue(e.value) << "\n";
    // The same in words; the item files say which keys are items. The
    // command runs before the game looks for its content, so it looks here.
    std::string contentDir = common.contentDir;
    if (contentDir.empty()) contentDir = ink::findDataDir("content", "scenes/index.json", INK_CONTENT_DIR).found;
    if (!contentDir.empty())
        for (const std::string& line : describeSavedItems(entries, contentDir)) std::cout << line << "\n";
    return 0;
}

int exportTo(const CommonOptions& common, const std::string& file) {
    ink::FolderLock lock;
    auto store = openToRead(common, lock);
    if (!store) return 1;
    std::string error;
    auto text = ink::exportStore(store->entries(), &error);
    if (!text) return fail(error);
    if (!ink::writeFileAtomically(file, *text, &error)) return fail(error);
    std::cout << "exported " << store->entries().size() << " keys to " << file << "\n";
    return 0;
}

int importFrom(const CommonOptions& common, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot read " + file);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    // Every entry is checked before the store is even opened.
    auto entries = ink::parseExport(text, &error);
    if (!entries) return fail(file + ": " + error + "; the store was not changed");
    // A running game would write its own copy of the progress back over
    // the import at its next save.
    const auto folder = ink::resolveDataDir(common.dataDir);
    auto lock = ink::FolderLock::take(folder, ink::FolderLock::Holder::Tool);
    if (lock.state() == ink::FolderLock::State::InUse)
        return fail(lock.why() + "; quit it before importing; the store was not changed");
    if (!lock.held()) return fail(lock.why() + "; the store was not changed");
    auto store = ink::SqliteStore::open(folder);
    if (!store->saving()) return 1;
    if (!store->replaceAll(*entries)) return fail("the store could not be written; it was not changed");
    std::cout << "imported " << entries->size() << " keys into " << store->file().string() << "\n";
    return 0;
}

}  // namespace

void addSaveCommands(CLI::App& app, CommonOptions& common) {
    auto* save = app.add_subcommand("save", "Saved progress: show, export, import");
    save->require_subcommand(1);
    // `inkblade save show --data-dir DIR` as well as `inkblade --data-dir DIR save show`.
    save->fallthrough();
    // The options outlive parsing: the callbacks run after it.
    static std::string exportFile, importFile;
    auto* sh = save->add_subcommand("show", "Print every stored key with its type and value");
    sh->fallthrough();
    sh->callback([&common] { commandExitCode() = show(common); });
    auto* ex = save->add_subcommand("export", "Write the whole store to a JSON file");
    ex->fallthrough();
    ex->add_option("FILE", exportFile, "File to write")->required();
    ex->callback([&common] { commandExitCode() = exportTo(common, exportFile); });
    auto* im = save->add_subcommand("import", "Replace the whole store with an exported file");
    im->fallthrough();
    im->add_option("FILE", importFile, "File to read")->required();
    im->callback([&common] { commandExitCode() = importFrom(common, importFile); });
}

}  // namespace inkblade
