/*
 * Checks an address, then hands it to SDL, or only logs it when there is no engine or the run is
 * headless. The last address sits in a static that openWebPage overwrites on each call.
 */
#include "engine/platform/WebPage.h"

#include <SDL.h>

#include <cctype>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"

namespace ink {

INK_STATIC(std::string, g_lastWebPage);

bool isWebAddress(std::string_view address) {
    std::string lower;
    for (char ch : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (address.size() <= rest || address[rest] == '/') return false;
    for (char ch : address)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f) return false;
    return true;
}

bool openWebPage(std::string_view address) {
    // Stored before the check, so lastWebPage() also reports refused addresses.
    g_lastWebPage = std::string(address);
    if (!isWebAddress(address)) {
        log::error("not a web address, not opened: " + g_lastWebPage);
        return false;
    }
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
