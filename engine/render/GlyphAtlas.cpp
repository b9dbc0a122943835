#include "engine/render/GlyphAtlas.h"

#include <algorithm>

namespace ink {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The white block shapes sample: wide enough that no rounding of a
// coordinate at its middle lands outside it.
constexpr int kWhiteSide = 4;

std::uint64_t keyOf(int px, char32_t cp) { return (static_cast<std::uint64_t>(px) << 32) | cp; }

}  // namespace

char32_t nextCodePoint(std::string_view s, std::size_t& at) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto broken = [&] {
        ++at;
        return kReplacement;
    };
    const unsigned char b0 = byteAt(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    // The lead byte says how many bytes follow and the least value that
    // needs that many.
    int extra = 0;
    char32_t cp = 0, least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, least = 0x10000;
    } else {
        return broken();
    }
    if (at + static_cast<std::size_t>(extra) >= s.size()) return broken();
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byteAt(at + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) return broken();
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, UTF-16 halves and values past Unicode are not text.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return broken();
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

GlyphAtlas::GlyphAtlas(SDL_Renderer* r, int size) : size_(size) {
    texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!texture_) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // Letters are drawn at whole pixels, one texel to a pixel.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    std::vector<Uint32> clear(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    for (int y = 0; y < kWhiteSide; ++y)
        for (int x = 0; x < kWhiteSide; ++x) clear[static_cast<std::size_t>(y * size + x)] = 0xFFFFFFFFu;
    SDL_UpdateTexture(texture_, nullptr, clear.data(), size * 4);
    forgetAll();
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) SDL_DestroyTexture(texture_);
}

SDL_FPoint GlyphAtlas::white() const {
    const float mid = kWhiteSide * 0.5f / static_cast<float>(size_);
    return {mid, mid};
}

void GlyphAtlas::startOver() {
    forgetAll();
    ++startOvers_;
}

void GlyphAtlas::forgetAll() {
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    // The white block keeps its corner, drawn once when the texture was made.
    int x = 0, y = 0;
    place(kWhiteSide, kWhiteSide, x, y);
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + 1 > size_ || h + 1 > size_) return false;
    // A shelf near the letter's height first, so short letters do not fill
    // the tall shelves; any shelf that still has room when no new one fits.
    Shelf* pick = nullptr;
    for (Shelf& s : shelves_)
        if (h <= s.h && s.h - h <= std::max(2, s.h / 4) && s.x + w + 1 <= size_) {
            pick = &s;
            break;
        }
    if (!pick && nextShelfY_ + h + 1 <= size_) {
        shelves_.push_back(Shelf{nextShelfY_, h, 0});
        nextShelfY_ += h + 1;
        pick = &shelves_.back();
    }
    if (!pick)
        for (Shelf& s : shelves_)
            if (h <= s.h && s.x + w + 1 <= size_) {
                pick = &s;
                break;
            }
    if (!pick) return false;
    x = pick->x;
    y = pick->y;
    pick->x += w + 1;
    return true;
}

GlyphAtlas::Lookup GlyphAtlas::find(TTF_Font* font, int px, char32_t cp, const Glyph*& out) {
    const std::uint64_t key = keyOf(px, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        out = &it->second;
        return Lookup::found;
    }
    if (!texture_ || !font) return Lookup::failed;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return Lookup::failed;
    Glyph g;
    g.advance = advance;
    // White, so a vertex colour gives the letter any colour.
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = drawn && drawn->format->format != SDL_PIXELFORMAT_ARGB8888
                         ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0)
                         : drawn;
    if (s) {
        // Only the inked pixels go into the atlas: letters drawn alone come
        // with the whole line's height and their side bearings.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if (row[x] >> 24) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 >= 0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            // A letter reaching left of its pen position is drawn that far
            // into its own picture.
            g.left = x0 - std::max(0, -minx);
            g.top = y0;
            if (!place(g.w, g.h, g.x, g.y)) {
                if (s != drawn) SDL_FreeSurface(s);
                SDL_FreeSurface(drawn);
                return glyphs_.empty() ? Lookup::failed : Lookup::full;
            }
            const SDL_Rect dst{g.x, g.y, g.w, g.h};
            SDL_UpdateTexture(texture_, &dst, static_cast<const Uint8*>(s->pixels) + y0 * s->pitch + x0 * 4, s->pitch);
        }
        if (s != drawn) SDL_FreeSurface(s);
    }
    if (drawn) SDL_FreeSurface(drawn);
    out = &glyphs_.emplace(key, g).first->second;
    return Lookup::found;
}

}  // namespace ink
