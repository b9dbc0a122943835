// The painter of a real picture: SDL's renderer, SDL_ttf for text. Private
// to drawing (only Renderer.cpp makes one), so SDL stays out of the headers
// the game includes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/Painter.h"

namespace ink {

// Triangles are gathered and sent in one call per run: a run ends where the
// texture or the blending changes. Letters come from one atlas texture, so
// any number of labels drawn together are one run, and shapes that sample a
// white block of the atlas share runs with them. Where a graphics chip fills
// the picture every shape does, and a frame is one call. Where the
// processor fills it, textured and blended pixels cost more than calls do:
// opaque shapes go untextured and unblended in runs of their own, and on
// SDL's software renderer the see-through ones go untextured too.
class SdlPainter final : public Painter {
public:
    // How this painter batches, chosen for its renderer.
    struct Options {
        int atlasSize = 1024;  // the side of the letters' texture, pixels
        // Shapes that sample the atlas share runs with text.
        bool texturedOpaque = true;
        bool texturedSeeThrough = true;
        bool unblendedOpaque = false;  // opaque shapes go in runs of their own, unblended
        // Convex shapes are filled as rows of spans instead of triangles
        // (SDL's software renderer: see convexRows).
        bool rowFill = false;
        // Layers are kept as pictures (needs target textures).
        bool layerPictures = false;
    };
    // What suits the renderer (see the class comment).
    static Options optionsFor(SDL_Renderer* r);
    explicit SdlPainter(SDL_Renderer* r) : SdlPainter(r, optionsFor(r)) {}
    SdlPainter(SDL_Renderer* r, const Options& options);
    ~SdlPainter() override;

    Vec2 size() const override;
    void clear(Color c) override;
    void triangles(const Vec2* p, int count, Color c) override;
    void convex(const Vec2* p, int count, Color c) override;
    // Layers are kept as target textures where the renderer fills on a
    // graphics chip or through OpenGL; the software renderer fills their
    // shapes as rows, which costs less than blending a picture of them.
    void layer(const void* owner, std::uint64_t key, Vec2 at, Vec2 shown, float scale, LayerDrawing draw) override;
    void text(std::string_view utf8, Vec2 tl, Vec2 box, float pixelHeight, Color c, int align) override;
    void gradient(Vec2 topLeft, Vec2 boxSize, Color top, Color bottom) override;

    void flush();
    void endFrame();
    // What the last whole frame sent to SDL.
    long lastTriangles() const { return lastTriangles_; }
    long lastDrawCalls() const { return lastDrawCalls_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Run {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool operator==(const Run&) const = default;
    };
    struct Layer {
        SDL_Texture* texture = nullptr;
        std::uint64_t key = 0;
        int w = 0, h = 0;
        long lastUsed = 0;
    };
    struct PlacedGlyph {
        char32_t cp;
        const GlyphAtlas::Glyph* glyph;  // nullptr: not drawable, no advance
    };

    TTF_Font* fontOf(int px);
    // Starts a run of the given kind, sending the run before when it differs.
    void beginRun(Run run);
    Run shapeRun(bool opaque) const;
    // Fills line_ with the letters of `utf8`, all in the atlas at once.
    void gatherLetters(std::string_view utf8, TTF_Font* font, int px);
    // The software renderer fills a colour fade pixel by pixel; one that
    // only changes down the picture is drawn as rows of plain colour.
    void gradientRows(Vec2 topLeft, Vec2 boxSize, Color top, Color bottom);
    // The software renderer tests every pixel of a triangle's bounding box
    // and blends a see-through one through a picture of its own; a convex
    // outline filled as spans of rows costs its pixels and no more.
    void convexRows(const Vec2* p, int count, SDL_Color c);

    SDL_Renderer* r_;
    bool software_ = false;
    GlyphAtlas atlas_;
    SDL_Texture* opaqueTexture_ = nullptr;
    SDL_Texture* seeThroughTexture_ = nullptr;
    bool unblendedOpaque_ = false;
    bool rowFill_ = false;
    Run run_;
    std::vector<SDL_Vertex> verts_;
    std::vector<SDL_Rect> spans_;
    std::vector<Vec2> corners_;
    std::vector<PlacedGlyph> line_;
    std::vector<int> pens_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<const void*, Layer> layers_;
    bool layerPictures_ = false;
    int mostTextureSide_ = 0;
    long frame_ = 0;
    long triangles_ = 0, drawCalls_ = 0;
    long lastTriangles_ = 0, lastDrawCalls_ = 0;
    bool fontWarned_ = false;
    bool atlasWarned_ = false;
};

}  // namespace ink
