// The engine modules every run of the game carries.
#include <cstdio>
#include <memory>
#include <string>

#include "app/inkblade/Commands.h"
#include "engine/ads/HouseAds.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Paths.h"
#include "engine/runtime/Engine.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"

namespace inkblade {

void addStandardModules(ink::Engine& engine, const CommonOptions& common, bool headless, bool withAds) {
    // main locks the folder before the engine exists; a caller that did not
    // gets it locked here. Without the lock the store is one in memory, and
    // the store module logs why.
    ink::FolderLock lock = std::move(runFolderLock());
    if (!lock.held()) lock = ink::FolderLock::take(ink::resolveDataDir(common.dataDir), ink::FolderLock::Holder::Game);
    engine.addModule(std::make_unique<ink::StoreModule>(std::move(lock)));
    engine.addModule(std::make_unique<ink::AudioModule>(/*useDevice=*/!headless, common.recordSound));
    if (withAds) engine.addModule(std::make_unique<ink::AdsModule>(std::make_unique<ink::HouseAds>()));
}

bool resolveContentDir(CommonOptions& common) {
    if (!common.contentDir.empty()) return true;
    // Beside the program, then the installed layout; the source tree's
    // folder last, for a program run from its build tree.
    const ink::DataDirSearch content = ink::findDataDir("content", "scenes/index.json", INK_CONTENT_DIR);
    if (content.found.empty()) {
        std::fprintf(stderr, "error: %s; name it with --content-dir DIR\n",
                     ink::describeSearch("the game's content", content).c_str());
        return false;
    }
    common.contentDir = content.found;
    return true;
}

// A headless run without a scene keeps to the Sandbox, where a run says
// something about play; the menus wait for a person. A content folder
// without it (tests, tools) starts at its first scene.
std::string defaultScene(const ink::Engine& engine) {
    if (engine.buildIndexOf("Sandbox") >= 0) return "Sandbox";
    return engine.sceneNames().empty() ? std::string("Demo") : engine.sceneNames().front();
}

std::string startScene(const ink::Engine& engine) {
    return engine.sceneNames().empty() ? defaultScene(engine) : engine.sceneNames().front();
}

}  // namespace inkblade
