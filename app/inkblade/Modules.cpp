// The engine modules every run of the game carries.
#include <memory>

#include "app/inkblade/Commands.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Engine.h"
#include "engine/store/StoreModule.h"

namespace inkblade {

void addStandardModules(ink::Engine& engine, const CommonOptions& common, bool headless) {
    engine.addModule(std::make_unique<ink::StoreModule>(common.dataDir));
    engine.addModule(std::make_unique<ink::AudioModule>(/*useDevice=*/!headless));
}

}  // namespace inkblade
