/*
 * Finds a resource by its type and path, reading it through the loader registered for that type
 * and caching it for later calls. The loader table is shared by the whole program, while the
 * cache, the set of loads in progress and the fault count belong to one Library. A loader is
 * handed the Library, so loads can nest. Failures travel up as ContentError until a call made with
 * throwOnError off turns them into a noted fault and nullptr.
 */
#include "engine/content/Library.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/content/ContentError.h"
#include "engine/log/Log.h"

namespace ink {
namespace {
// A static inside the function, because registerLoader runs during static initialisation
// (kTextLoader below) and the map must exist by then, whichever source file is initialised first.
std::unordered_map<std::type_index, ResourceLoader>& loaders() {
    static std::unordered_map<std::type_index, ResourceLoader> map;
    return map;
}

std::unique_ptr<Resource> loadText(const std::string& file, Library&) {
    auto t = std::make_unique<TextAsset>();
    t->text = Library::readFile(file);
    return t;
}
const bool kTextLoader = Library::registerLoader<TextAsset>({"text", ".txt", &loadText});
}  // namespace

Library::Library(std::string contentDir) : contentDir_(std::move(contentDir)) {}
Library::~Library() = default;

void Library::registerLoader(std::type_index type, ResourceLoader loader) { loaders()[type] = std::move(loader); }

// For TextAsset, "GameData" gives contentDir_ + "/text/GameData.txt". A type without a loader
// gives an empty name.
std::string Library::fileFor(std::type_index type, std::string_view path) const {
    auto it = loaders().find(type);
    if (it == loaders().end()) return {};
    return contentDir_ + "/" + it->second.folder + "/" + std::string(path) + it->second.extension;
}

bool Library::exists(std::type_index type, std::string_view path) const {
    if (cache_.count({type, std::string(path)})) return true;
    std::ifstream f(fileFor(type, path));
    return f.good();
}

void Library::noteFault(std::string_view message) {
    log::error(message);
    if (faults_++ == 0) firstFault_ = message;
}

bool Library::isContentPath(std::string_view path) {
    // A path leaving the content folder is refused: content names
    // resources, never files elsewhere on the machine.
    return !path.empty() && path.find("..") == std::string_view::npos && path.front() != '/' &&
           path.find('\\') == std::string_view::npos && path.find(':') == std::string_view::npos &&
           path.find('\0') == std::string_view::npos;
}

std::string Library::readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, "", "", "cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Resource* Library::loadAny(std::type_index type, std::string_view path, bool throwOnError) {
    // The type is part of the key, so one path can name resources of two kinds side by side.
    std::pair<std::type_index, std::string> key{type, std::string(path)};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    try {
        auto lit = loaders().find(type);
        if (lit == loaders().end()) throw ContentError("", "", "", "no loader for resources like '" + key.second + "'");
        if (!isContentPath(key.second)) throw ContentError("", "", "", "bad resource path '" + key.second + "'");
        // The key stays in loading_ while its loader runs, so meeting it again means a cycle, such
        // as a template that copies itself through another one. Without this the nested loads
        // would recurse without end.
        if (loading_.count(key)) throw ContentError(fileFor(type, path), "", "", "refers to itself");
        loading_.insert(key);
        std::unique_ptr<Resource> r;
        try {
            r = lit->second.load(fileFor(type, path), *this);
        } catch (...) {
            // Erased on failure too, or the next attempt at this path would be reported as
            // referring to itself.
            loading_.erase(key);
            throw;
        }
        loading_.erase(key);
        r->path_ = key.second;
        // "Enemies/Enemy1" has its last slash at index 7, so the name is "Enemy1"; a path without
        // a slash is its own name.
        const auto slash = key.second.rfind('/');
        r->name_ = slash == std::string::npos ? key.second : key.second.substr(slash + 1);
        Resource* raw = r.get();
        // Only a finished resource is cached, so a failed load is tried again, and noted again, on
        // the next call.
        cache_.emplace(std::move(key), std::move(r));
        return raw;
    } catch (const ContentError& e) {
        if (throwOnError) throw;
        noteFault(e.what());
        return nullptr;
    }
}

}  // namespace ink
