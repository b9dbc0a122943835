// Loads resources from the content folder by path, once each, and keeps them
// for the life of the engine. Each kind of resource has a loader that says
// where its files live: templates in "templates/<path>.json", texts in
// "text/<path>.txt", and the kinds other modules register.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/content/Resource.h"

namespace ink {

class Library;

struct ResourceLoader {
    std::string folder;     // under the content folder
    std::string extension;  // with the dot
    // Reads the file; throws ContentError on a fault.
    std::function<std::unique_ptr<Resource>(const std::string& file, Library& library)> load;
};

class Library {
public:
    explicit Library(std::string contentDir);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& contentDir() const { return contentDir_; }

    // The resource at `path`, loading it on first use; nullptr, one error in
    // the log and a noted fault if it cannot be loaded.
    template <class T>
    T* load(std::string_view path) {
        return static_cast<T*>(loadAny(typeid(T), path, /*throwOnError=*/false));
    }
    // The same, throwing ContentError; for loaders that load what they
    // refer to.
    template <class T>
    T* require(std::string_view path) {
        return static_cast<T*>(loadAny(typeid(T), path, /*throwOnError=*/true));
    }
    Resource* loadAny(std::type_index type, std::string_view path, bool throwOnError);
    bool exists(std::type_index type, std::string_view path) const;
    std::string fileFor(std::type_index type, std::string_view path) const;

    // Whether `path` names something inside the content folder: not empty,
    // no "..", not absolute-looking ("/x", "C:x", "\\x").
    static bool isContentPath(std::string_view path);
    // Reads a whole file below the content folder, or throws ContentError.
    static std::string readFile(const std::string& file);

    // Content faults found while the game runs (a load that failed after the
    // scene started): each is logged once as it happens and counted here,
    // so that a run can stop and nothing is saved on top of broken content.
    void noteFault(std::string_view message);
    std::size_t faultCount() const { return faults_; }
    // The first of them; empty while there is none.
    const std::string& firstFault() const { return firstFault_; }

    // Whether scene loads run the components' load-time checks (on unless
    // turned off). Tests that pin how the game copes with content those
    // checks refuse (a spawner with nothing to release) turn them off.
    void setLoadChecks(bool on) { loadChecks_ = on; }
    bool loadChecks() const { return loadChecks_; }

    static void registerLoader(std::type_index type, ResourceLoader loader);
    template <class T>
    static bool registerLoader(ResourceLoader loader) {
        registerLoader(typeid(T), std::move(loader));
        return true;
    }

private:
    std::string contentDir_;
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Resource>, std::less<>> cache_;
    std::set<std::pair<std::type_index, std::string>> loading_;
    bool loadChecks_ = true;
    std::size_t faults_ = 0;
    std::string firstFault_;
};

}  // namespace ink
