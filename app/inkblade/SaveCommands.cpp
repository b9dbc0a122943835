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
#include "engine/platform/InputFile.h"
#include "engine/platform/Paths.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"
#include "game/items/SavedItems.h"
#include "game/save/SavedRanges.h"

namespace inkblade {

namespace {

int fail(const std::string& message) {
    std::cerr << "inkblade save: " << ink::log::printable(message) << "\n";
    return 1;
}

// The store's own messages speak of the game going on; here they end the
// command.
std::string asCommandMessage(std::string text) {
    for (const char* tail : {"; the game goes on without saving progress", " and the game goes on with an empty store"})
        if (auto at = text.find(tail); at != std::string::npos) text.erase(at);
    const std::string head = "settings store: ";
    if (text.compare(0, head.size(), head) == 0) text.erase(0, head.size());
    return text;
}

// Opens the store to write as the game does, with what it has to say told
// as this command's lines. Null, with the reason in `why`, when it cannot
// be written; the side files the attempt made are taken away again.
std::unique_ptr<ink::SqliteStore> openToWrite(const std::filesystem::path& folder, std::string* why) {
    const std::filesystem::path file = folder / ink::SqliteStore::kFileName;
    std::error_code ec;
    bool had[2] = {};
    const char* sides[2] = {"-wal", "-shm"};
    for (int i = 0; i < 2; ++i) had[i] = std::filesystem::exists(std::filesystem::path(file) += sides[i], ec);
    std::unique_ptr<ink::SqliteStore> store;
    std::vector<std::string> said;
    {
        ink::LogCapture capture;
        ink::log::setQuiet(true);
        store = ink::SqliteStore::open(folder);
        ink::log::setQuiet(false);
        for (const auto& line : capture.lines())
            if (line.level == ink::LogLevel::Error) said.push_back(asCommandMessage(line.text));
    }
    if (store->saving()) {
        for (const auto& line : said) fail(line);
        return store;
    }
    store.reset();
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path side = std::filesystem::path(file) += sides[i];
        if (!had[i] && std::filesystem::is_regular_file(std::filesystem::symlink_status(side, ec)))
            std::filesystem::remove(side, ec);
    }
    *why = said.empty() ? std::string("the store cannot be opened to write") : said.front();
    return nullptr;
}

bool canWrite(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / ink::SqliteStore::kFileName;
    std::error_code ec;
    return ::access(folder.c_str(), W_OK) == 0 &&
           (!std::filesystem::exists(file, ec) || ::access(file.c_str(), W_OK) == 0);
}

// The store to look at. With the folder to itself the command opens it as
// the game would (a damaged file is set aside then); while a game runs, or
// where the folder cannot be written, it reads the files as they stand and
// changes nothing. Null once the reason has been told.
std::unique_ptr<ink::SqliteStore> openToRead(const CommonOptions& common, ink::FolderLock& lock) {
    const auto folder = ink::resolveDataDir(common.dataDir);
    lock = ink::FolderLock::take(folder, ink::FolderLock::Holder::Tool);
    std::string cannotWrite;
    if (lock.held() && canWrite(folder)) {
        // A full disk, or a log that needs an index the folder cannot
        // hold, is found only by trying; the store can still be read.
        if (auto store = openToWrite(folder, &cannotWrite)) return store;
    }
    std::error_code ec;
    if (!lock.held() && !std::filesystem::is_directory(folder, ec)) {
        fail(lock.why());
        return nullptr;
    }
    // With the folder held, side files that reading made are taken away
    // again: nothing is left behind. A game that holds it has its own.
    const std::filesystem::path file = folder / ink::SqliteStore::kFileName;
    const char* sides[2] = {"-wal", "-shm"};
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) had[i] = std::filesystem::exists(std::filesystem::path(file) += sides[i], ec);
    std::string why;
    auto store = ink::SqliteStore::openReadOnly(folder, &why);
    if (lock.held())
        for (int i = 0; i < 2; ++i) {
            const std::filesystem::path side = std::filesystem::path(file) += sides[i];
            if (!had[i] && std::filesystem::is_regular_file(std::filesystem::symlink_status(side, ec)))
                std::filesystem::remove(side, ec);
        }
    if (!store) {
        fail(why);
        return nullptr;
    }
    const std::string reason = !lock.held()          ? lock.why()
                               : cannotWrite.empty() ? "the data folder " + folder.string() + " cannot be written"
                                                     : cannotWrite;
    std::cerr << "inkblade save: " << ink::log::printable(reason) << "; the store is read as it stands\n";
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
    std::string text, error;
    if (!ink::readInputFile(file, ink::kLargestInputFile, &text, &error))
        return fail(file + " " + error + "; the store was not changed");
    // Every entry is checked before the store is even opened.
    auto entries = ink::parseExport(text, &error);
    if (!entries) return fail(file + ": " + error + "; the store was not changed");
    for (std::size_t i = 0; i < entries->size(); ++i)
        if (std::string bad = saved::checkValue((*entries)[i].key, (*entries)[i].value); !bad.empty())
            return fail(file + ": value " + std::to_string(i + 1) + " (\"" + (*entries)[i].key + "\"): " + bad +
                        "; the store was not changed");
    // A running game would write its own copy of the progress back over
    // the import at its next save.
    const auto folder = ink::resolveDataDir(common.dataDir);
    auto lock = ink::FolderLock::take(folder, ink::FolderLock::Holder::Tool);
    if (lock.state() == ink::FolderLock::State::InUse)
        return fail(lock.why() + "; quit it before importing; the store was not changed");
    if (!lock.held()) return fail(lock.why() + "; the store was not changed");
    std::string why;
    auto store = openToWrite(folder, &why);
    if (!store) return fail(why + "; the store was not changed");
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
