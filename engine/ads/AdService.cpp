/*
 * Finds the service through the current engine's module, checking each step for null.
 */
#include "engine/ads/AdService.h"

namespace ink {

AdService* ads() {
    Engine* engine = Engine::currentOrNull();
    AdsModule* module = engine ? engine->module<AdsModule>() : nullptr;
    return module ? &module->service() : nullptr;
}

}  // namespace ink
