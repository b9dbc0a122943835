// The painter of a real picture: SDL's renderer, SDL_ttf for text. Private
// to drawing (only Renderer.cpp makes one), so SDL stays out of the headers
// the game includes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Painter.h"

namespace ink {

// Triangles are gathered and sent in one call per run of triangles; text
// breaks a run because it is a texture of its own, and so does a change
// between opaque and see-through colours: opaque runs are drawn without
// blending, which the software renderer does per triangle through a
// picture of its own.
class SdlPainter final : public Painter {
public:
    explicit SdlPainter(SDL_Renderer* r);
    ~SdlPainter() override;

    Vec2 size() const override;
    void clear(Color c) override;
    void triangles(const Vec2* p, int count, Color c) override;
    void text(std::string_view utf8, Vec2 tl, Vec2 box, float pixelHeight, Color c, int align) override;
    void gradient(Vec2 topLeft, Vec2 boxSize, Color top, Color bottom) override;

    void flush();
    // Labels that were not drawn this frame give their textures back.
    void endFrame();
    // What the last whole frame sent to SDL.
    long lastTriangles() const { return lastTriangles_; }
    long lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct TextKey {
        std::string text;
        int px;
        Uint8 r, g, b, a;
        bool operator<(const TextKey& o) const;
    };
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t usedFrame;
    };

    TTF_Font* fontOf(int px);
    // Starts a run of the given kind, sending the run before when it differs.
    void beginRun(bool opaque);
    // The software renderer fills a colour fade pixel by pixel; one that
    // only changes down the picture is drawn as rows of plain colour.
    void gradientRows(Vec2 topLeft, Vec2 boxSize, Color top, Color bottom);

    SDL_Renderer* r_;
    bool software_ = false;
    bool runOpaque_ = false;
    std::vector<SDL_Vertex> verts_;
    std::map<TextKey, CachedText> texts_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::uint64_t frame_ = 0;
    long triangles_ = 0, drawCalls_ = 0;
    long lastTriangles_ = 0, lastDrawCalls_ = 0;
    bool fontWarned_ = false;
};

}  // namespace ink
