#include "engine/render/TextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/platform/Paths.h"

namespace ink::text_metrics {
namespace {

// The painter's font and its rounding of sizes.
constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
int pixelsOf(float pixelHeight) { return std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, 400); }

// Fonts by size, opened on first use and closed at exit. SDL_ttf counts its
// starts, so holding one of our own keeps it up whatever the painters do.
struct Fonts {
    std::unordered_map<int, TTF_Font*> bySize;
    bool started = false;
    bool warned = false;
    ~Fonts() {
        for (const auto& [px, f] : bySize)
            if (f) TTF_CloseFont(f);
        if (started) TTF_Quit();
    }
};

// nullptr where the font cannot be had.
TTF_Font* fontOf(int px) {
    static Fonts fonts;
    auto it = fonts.bySize.find(px);
    if (it != fonts.bySize.end()) return it->second;
    if (!fonts.started) fonts.started = TTF_Init() == 0;
    TTF_Font* f = nullptr;
    if (fonts.started) {
        static const DataDirSearch search = findDataDir("fonts", kFontFile, kSystemFontDir);
        if (!search.found.empty()) f = TTF_OpenFont((search.found + "/" + kFontFile).c_str(), px);
    }
    if (!f && !fonts.warned) {
        fonts.warned = true;
        log::info("labels are measured without the font: their layout is estimated");
    }
    fonts.bySize[px] = f;
    return f;
}

std::size_t codePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

float width(std::string_view utf8, float pixelHeight) {
    if (utf8.empty()) return 0;
    const int px = pixelsOf(pixelHeight);
    if (TTF_Font* f = fontOf(px)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h) == 0) return static_cast<float>(w);
    }
    return 0.6f * static_cast<float>(px) * static_cast<float>(codePoints(utf8));
}

float lineHeight(float pixelHeight) {
    const int px = pixelsOf(pixelHeight);
    if (TTF_Font* f = fontOf(px)) return static_cast<float>(TTF_FontHeight(f));
    return 1.17f * static_cast<float>(px);
}

}  // namespace ink::text_metrics
