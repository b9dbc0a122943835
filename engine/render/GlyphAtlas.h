// Letters drawn once and kept in one texture, so a label is a few textured
// quads in the same batch as the shapes instead of a texture of its own.
// Private to the SDL painter, like it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ink {

// The code point that starts at `at` in `utf8`, moving `at` past it. A
// malformed or cut-off sequence reads as U+FFFD and moves one byte, so a
// broken string still draws, marked where it is broken.
char32_t nextCodePoint(std::string_view utf8, std::size_t& at);

class GlyphAtlas {
public:
    // One letter at one pixel size. `x, y, w, h`: its inked pixels in the
    // atlas (w == 0: nothing to draw, a space); `left, top`: where those
    // pixels sit from the pen position and the top of the line; `advance`:
    // how far the pen moves after it.
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;
        int left = 0, top = 0;
        int advance = 0;
    };

    // `size`: the texture's side in pixels.
    GlyphAtlas(SDL_Renderer* renderer, int size);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // nullptr when the texture could not be made: text is then not drawn.
    SDL_Texture* texture() const { return texture_; }
    int size() const { return size_; }
    // A texture coordinate inside a block of white: shapes sampling it get
    // exactly their vertex colour.
    SDL_FPoint white() const;

    enum class Lookup { found, full, failed };
    // The letter `cp` of `font` at `px`, drawn into the atlas the first time
    // it is asked for. `full`: it does not fit beside what the atlas holds;
    // start over and ask again. `failed`: it cannot be drawn at all (too big
    // for an empty atlas, or SDL_ttf refused), so it is skipped.
    Lookup find(TTF_Font* font, int px, char32_t cp, const Glyph*& out);
    // Forgets every letter (the texture keeps its pixels until they are
    // drawn over): every Glyph handed out before is invalid.
    void startOver();
    // Letters held, and how many times the atlas started over.
    std::size_t glyphCount() const { return glyphs_.size(); }
    int startOvers() const { return startOvers_; }

private:
    struct Shelf {
        int y, h, x;
    };
    void forgetAll();
    // A free w x h place (with a pixel of gap around), or false when full.
    bool place(int w, int h, int& x, int& y);

    SDL_Texture* texture_ = nullptr;
    int size_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    int startOvers_ = 0;
};

}  // namespace ink
