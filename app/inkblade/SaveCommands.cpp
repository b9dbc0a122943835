// `inkblade save show|export FILE|import FILE`: look at the saved progress
// and move it to another device.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

#include "app/inkblade/Commands.h"
#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"

namespace inkblade {

namespace {

std::unique_ptr<ink::SqliteStore> openStore(const CommonOptions& common) {
    return ink::SqliteStore::open(ink::resolveDataDir(common.dataDir));
}

int fail(const std::string& message) {
    std::cerr << "inkblade save: " << message << "\n";
    return 1;
}

int show(const CommonOptions& common) {
    auto store = openStore(common);
    if (!store->saving()) return 1;  // the store has said why
    const auto entries = store->entries();
    std::cout << "# " << store->file().string() << ": " << entries.size() << (entries.size() == 1 ? " key" : " keys")
              << "\n";
    for (const auto& e : entries)
        std::cout << ink::describeValue(e.key) << "\t" << ink::storedTypeName(ink::storedTypeOf(e.value)) << "\t"
                  << ink::describeValue(e.value) << "\n";
    return 0;
}

int exportTo(const CommonOptions& common, const std::string& file) {
    auto store = openStore(common);
    if (!store->saving()) return 1;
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
    auto store = openStore(common);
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
