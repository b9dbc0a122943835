// The engine modules every run of the game carries.
#include <memory>
#include <string>

#include "app/inkblade/Commands.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StoreModule.h"

namespace inkblade {

void addStandardModules(ink::Engine& engine, const CommonOptions& common, bool headless) {
    engine.addModule(std::make_unique<ink::StoreModule>(common.dataDir));
    engine.addModule(std::make_unique<ink::AudioModule>(/*useDevice=*/!headless));
}

// The Sandbox is where a run starts until the menus exist; a content folder
// without it (tests, tools) starts at its first scene.
std::string defaultScene(const ink::Engine& engine) {
    if (engine.buildIndexOf("Sandbox") >= 0) return "Sandbox";
    return engine.sceneNames().empty() ? std::string("Demo") : engine.sceneNames().front();
}

}  // namespace inkblade
