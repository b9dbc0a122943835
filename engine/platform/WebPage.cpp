#include "engine/platform/WebPage.h"

#include <SDL.h>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"

namespace ink {

INK_STATIC(std::string, g_lastWebPage);

bool openWebPage(std::string_view address) {
    g_lastWebPage = std::string(address);
    const Engine* engine = Engine::currentOrNull();
    if (!engine || engine->config().headless) {
        log::info("web page: " + g_lastWebPage);
        return true;
    }
    if (SDL_OpenURL(g_lastWebPage.c_str()) != 0) {
        log::error("cannot open " + g_lastWebPage + ": " + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& lastWebPage() { return g_lastWebPage; }

}  // namespace ink
