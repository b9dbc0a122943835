#include "engine/platform/SystemLanguage.h"

#include <SDL.h>

#include <cctype>

#include "engine/scene/StaticState.h"

namespace ink {
namespace {
INK_STATIC(std::string, g_override);
}

std::string systemLanguage() {
    if (!g_override.empty()) return g_override;
    // SDL reads the locale of the session (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG on Linux, the user's settings elsewhere) without being started.
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // "C" and "POSIX" say nothing about a language.
    return code.size() == 2 ? code : std::string();
}

void overrideSystemLanguage(std::string code) { g_override = std::move(code); }

}  // namespace ink
