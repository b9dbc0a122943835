/*
 * Loads the per-language string tables, picks the language in use and looks texts up in it. The
 * language is settled on first use and kept in g_language until setLanguage replaces it, which
 * also relabels the scene. Tables are fetched through the engine's library at each lookup, so
 * without a current engine the key or the English words come back unchanged.
 */
#include "engine/ui/Strings.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/log/Log.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Text.h"

namespace ink {

const std::string* StringTable::find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

namespace {

std::unique_ptr<Resource> loadTable(const std::string& file, Library&) {
    const Data d = readJson(file);
    if (!d.isObject()) throw ContentError(file, "", "", "expected an object of key: text");
    auto table = std::make_unique<StringTable>();
    for (const auto& [key, value] : d.members()) {
        if (!value.isString())
            throw ContentError(file, "", key, std::string("expected a text, found ") + Data::describe(value.type()));
        table->entries.emplace(key, value.asString());
    }
    return table;
}
// The initializer runs before main and registers the loader; the constant exists only to trigger
// it.
const bool kTableLoader = Library::registerLoader<StringTable>({"text", ".json", &loadTable});

// Empty until the first label asks: the store and the device are read then,
// after the run's modules are in place.
INK_STATIC(std::string, g_language);
// Holds "language:key" pairs already logged, because a label may ask for the same missing text
// many times.
INK_STATIC(std::set<std::string>, g_reported);

bool shipped(std::string_view code) {
    const auto& all = strings::languages();
    return std::find(all.begin(), all.end(), code) != all.end();
}

}  // namespace

namespace strings {

const std::vector<std::string>& languages() {
    static const std::vector<std::string> all{kEnglish, kRussian};
    return all;
}

const std::string& language() {
    if (g_language.empty()) {
        const std::string chosen = settings().getString(kStoreKey, "");
        const std::string device = systemLanguage();
        // A stored code without a table is passed over like an empty one: a stored "de" on a
        // device set to "ru" gives "ru".
        g_language = shipped(chosen) ? chosen : shipped(device) ? device : kEnglish;
    }
    return g_language;
}

bool setLanguage(std::string_view code, bool remember) {
    if (!shipped(code)) {
        log::error("no texts for the language '" + std::string(code) + "'");
        return false;
    }
    // Must come before the relabelling below, since each label looks its key up through
    // language().
    g_language = std::string(code);
    if (remember) {
        SettingsStore& store = settings();
        store.setString(kStoreKey, g_language);
        // A failed flush is only logged; the new language still applies to this run.
        if (!store.flush()) log::error("the language could not be saved yet");
    }
    if (Engine* engine = Engine::currentOrNull()) {
        std::vector<Text*> labels;
        engine->scene().findAll(labels, /*includeInactive=*/true);
        for (Text* label : labels) label->relabel();
    }
    return true;
}

std::string text(std::string_view key) {
    const std::string& code = language();
    Engine* engine = Engine::currentOrNull();
    const StringTable* table = engine ? engine->library().load<StringTable>(code) : nullptr;
    if (table)
        if (const std::string* found = table->find(key)) return *found;
    const std::string id = code + ":" + std::string(key);
    // Logs only when the table was there but lacked the key; insert reports true just the first
    // time a pair is added.
    if (table && g_reported.insert(id).second)
        log::error("text/" + code + ".json has no text for the key '" + std::string(key) + "'");
    return std::string(key);
}

std::string shown(std::string_view english) {
    const std::string& code = language();
    Engine* engine = Engine::currentOrNull();
    if (code == kEnglish || !engine) return std::string(english);
    // A content folder without tables (tools, tests) shows the words as
    // they are rather than fault the run.
    Library& library = engine->library();
    // Both tables are needed: the English one to get from words to a key, the other to get from
    // that key to the translation.
    if (!library.exists(typeid(StringTable), kEnglish) || !library.exists(typeid(StringTable), code))
        return std::string(english);
    const StringTable* from = library.load<StringTable>(kEnglish);
    const StringTable* to = library.load<StringTable>(code);
    if (!from || !to) return std::string(english);
    // Entries are tried in key order. If two keys share the same English text, the first one that
    // the other table also has decides the translation; an entry without a counterpart there does
    // not end the search.
    for (const auto& [key, text] : from->entries)
        if (text == english)
            if (const std::string* found = to->find(key)) return *found;
    return std::string(english);
}

}  // namespace strings
}  // namespace ink
