#include "engine/render/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/log/Log.h"
#include "engine/platform/Paths.h"

namespace ink {
namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";
// Debian's fonts-dejavu-core: where a build tree, or an install without its
// own copy, finds the font.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

// Looked up once: the installed copy beside the program first, so an
// installed game draws the same letters on any machine.
const DataDirSearch& fontSearch() {
    static const DataDirSearch search = findDataDir("fonts", kFontFile, kSystemFontDir);
    return search;
}

}  // namespace

namespace {

// Four corners in order round a box whose sides run along the picture's.
bool squareBox(const Vec2* p) {
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % 4];
        if (a.x != b.x && a.y != b.y) return false;
    }
    return p[0].x != p[2].x && p[0].y != p[2].y;
}

bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// SDL's OpenGL renderers on a driver that fills on the processor (llvmpipe
// under a virtual display, software GL in an emulator) pay per pixel as the
// software renderer does, and SDL's renderer flags cannot tell them apart
// from a graphics chip; the driver's name can.
// INK_RENDER_FILLS_ON=chip (or =processor), as an SDL hint or in the
// environment, overrides the guess for an OpenGL driver: for a driver the
// names below miss, or to see on a virtual display what a graphics chip
// would be sent.
bool fillsOnProcessor(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (const char* said = SDL_GetHint("INK_RENDER_FILLS_ON")) {
        if (std::strcmp(said, "chip") == 0) return false;
        if (std::strcmp(said, "processor") == 0) return true;
    }
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

}  // namespace

// Measured under a virtual display (llvmpipe): textured triangles took a
// quarter to a third more processor time to fill than plain ones, and
// blending the opaque shapes more again, far more than the draw calls saved;
// the see-through shapes (panels under labels, rays, shadows) cost no more
// textured, and so share runs with text. The software renderer's textured
// triangles take half as long again as its plain blended ones, so there
// only text is textured. A graphics chip samples and blends for next to
// nothing and pays per call instead.
SdlPainter::Options SdlPainter::optionsFor(SDL_Renderer* r) {
    const bool processor = fillsOnProcessor(r);
    Options o;
    o.texturedOpaque = !processor;
    o.texturedSeeThrough = !isSoftware(r);
    o.unblendedOpaque = processor;
    o.rowFill = isSoftware(r);
    // Under llvmpipe a layer's picture, textured over a wide field, cost
    // more to fill than its hundreds of small shapes did.
    SDL_RendererInfo info{};
    o.layerPictures =
        !processor && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    return o;
}

SdlPainter::SdlPainter(SDL_Renderer* r, const Options& options)
    : r_(r),
      software_(isSoftware(r)),
      atlas_(r, options.atlasSize),
      unblendedOpaque_(options.unblendedOpaque),
      rowFill_(options.rowFill),
      layerPictures_(options.layerPictures) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0)
        mostTextureSide_ = std::min(info.max_texture_width, info.max_texture_height);
    // A renderer that names no limit: the least any graphics chip we run on takes.
    if (mostTextureSide_ <= 0) mostTextureSide_ = 2048;
    if (!atlas_.texture())
        log::error(std::string("cannot make the letters' texture: ") + SDL_GetError() + "; text is not drawn");
    opaqueTexture_ = options.texturedOpaque ? atlas_.texture() : nullptr;
    seeThroughTexture_ = options.texturedSeeThrough ? atlas_.texture() : nullptr;
}

SdlPainter::~SdlPainter() {
    for (auto& [owner, l] : layers_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    for (auto& [px, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

Vec2 SdlPainter::size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlPainter::clear(Color c) {
    verts_.clear();
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), 255);
    SDL_RenderClear(r_);
}

SdlPainter::Run SdlPainter::shapeRun(bool opaque) const {
    if (!opaque) return {seeThroughTexture_, SDL_BLENDMODE_BLEND};
    return {opaqueTexture_, unblendedOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND};
}

void SdlPainter::triangles(const Vec2* p, int count, Color c) {
    const SDL_Color col = sdlColor(styled(c));
    if (col.a == 0) return;
    beginRun(shapeRun(col.a == 255));
    const SDL_FPoint white = atlas_.white();
    for (int i = 0; i < count; ++i) verts_.push_back(SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, white});
}

void SdlPainter::convex(const Vec2* p, int count, Color c) {
    if (!rowFill_) {
        Painter::convex(p, count, c);
        return;
    }
    const SDL_Color col = sdlColor(styled(c));
    if (col.a == 0 || count < 3) return;
    convexRows(p, count, col);
}

// The pixels the software renderer's triangles would fill: it cuts each
// corner to whole pixels (towards zero) and fills a pixel whose centre is
// inside, one on a left edge but not one on a right edge. Rows that span
// the same pixels go as one box.
void SdlPainter::convexRows(const Vec2* in, int count, SDL_Color col) {
    // A box square to the picture is one the renderer takes as a box from
    // triangles too, with its own rounding: it is handed over as that box.
    if (count == 4 && squareBox(in)) {
        const float x0 = std::min({in[0].x, in[1].x, in[2].x, in[3].x}),
                    x1 = std::max({in[0].x, in[1].x, in[2].x, in[3].x});
        const float y0 = std::min({in[0].y, in[1].y, in[2].y, in[3].y}),
                    y1 = std::max({in[0].y, in[1].y, in[2].y, in[3].y});
        if (x1 <= x0 || y1 <= y0) return;
        flush();
        SDL_SetRenderDrawBlendMode(r_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        const SDL_FRect box{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(r_, &box);
        ++drawCalls_;
        return;
    }
    corners_.resize(static_cast<std::size_t>(count));
    const auto whole = [](float v) { return std::isfinite(v) ? std::trunc(std::clamp(v, -1e7f, 1e7f)) : 0.0f; };
    for (int i = 0; i < count; ++i) corners_[static_cast<std::size_t>(i)] = {whole(in[i].x), whole(in[i].y)};
    const Vec2* p = corners_.data();
    float top = p[0].y, bottom = p[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, p[i].y);
        bottom = std::max(bottom, p[i].y);
    }
    const Vec2 picture = size();
    const int width = static_cast<int>(picture.x);
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    const int y1 = std::min(static_cast<int>(picture.y), static_cast<int>(std::ceil(bottom - 0.5f)));
    if (y1 <= y0) return;
    spans_.clear();
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = INFINITY, right = -INFINITY;
        for (int i = 0, j = count - 1; i < count; j = i++) {
            const Vec2 a = p[j], b = p[i];
            if ((a.y <= yc) == (b.y <= yc)) continue;  // the row does not cross this edge
            const float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!(right > left)) continue;
        const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(right - 0.5f)));
        if (x1 <= x0) continue;
        if (!spans_.empty()) {
            SDL_Rect& last = spans_.back();
            if (last.x == x0 && last.w == x1 - x0 && last.y + last.h == y) {
                ++last.h;
                continue;
            }
        }
        spans_.push_back({x0, y, x1 - x0, 1});
    }
    if (spans_.empty()) return;
    // What is queued was painted first.
    flush();
    SDL_SetRenderDrawBlendMode(r_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRects(r_, spans_.data(), static_cast<int>(spans_.size()));
    ++drawCalls_;
}

void SdlPainter::layer(const void* owner, std::uint64_t key, Vec2 at, Vec2 shown, float scale, LayerDrawing draw) {
    const int w = static_cast<int>(std::ceil(shown.x * scale)), h = static_cast<int>(std::ceil(shown.y * scale));
    // A look (a flash, a fade) is not in the key; a layer larger than a
    // texture can be is drawn in place.
    if (!layerPictures_ || !(look_ == Look{}) || w <= 0 || h <= 0 || w > mostTextureSide_ || h > mostTextureSide_) {
        draw(*this, at, 1);
        return;
    }
    Layer& l = layers_[owner];
    if (l.texture && (l.w != w || l.h != h)) {
        SDL_DestroyTexture(l.texture);
        l.texture = nullptr;
    }
    if (!l.texture || l.key != key) {
        if (!l.texture) l.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!l.texture) {
            layers_.erase(owner);
            draw(*this, at, 1);
            return;
        }
        SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
        // What is queued belongs to the picture being drawn.
        flush();
        SDL_Texture* picture = SDL_GetRenderTarget(r_);
        SDL_SetRenderTarget(r_, l.texture);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        draw(*this, {0, 0}, scale);
        flush();
        SDL_SetRenderTarget(r_, picture);
        l.key = key;
        l.w = w;
        l.h = h;
    }
    l.lastUsed = frame_;
    beginRun({l.texture, SDL_BLENDMODE_BLEND});
    const SDL_Color white{255, 255, 255, 255};
    // The picture's whole pixels, shown at the field's own scale.
    const float x1 = at.x + static_cast<float>(w) / scale, y1 = at.y + static_cast<float>(h) / scale;
    const SDL_Vertex a{{at.x, at.y}, white, {0, 0}}, b{{x1, at.y}, white, {1, 0}};
    const SDL_Vertex d{{x1, y1}, white, {1, 1}}, e{{at.x, y1}, white, {0, 1}};
    for (const SDL_Vertex& v : {a, b, d, a, d, e}) verts_.push_back(v);
}

void SdlPainter::gradient(Vec2 tl, Vec2 s, Color top, Color bottom) {
    top = styled(top);
    bottom = styled(bottom);
    const SDL_Color a = sdlColor(top), b = sdlColor(bottom);
    if (a.a == 0 && b.a == 0) return;
    const bool opaque = a.a == 255 && b.a == 255;
    if (opaque && software_) {
        gradientRows(tl, s, top, bottom);
        return;
    }
    beginRun(shapeRun(opaque));
    const SDL_FPoint white = atlas_.white();
    const SDL_FPoint tl2{tl.x, tl.y}, tr{tl.x + s.x, tl.y}, br{tl.x + s.x, tl.y + s.y}, bl{tl.x, tl.y + s.y};
    for (const auto& [p, c] : {std::pair{tl2, a}, {tr, a}, {br, b}, {tl2, a}, {br, b}, {bl, b}})
        verts_.push_back(SDL_Vertex{p, c, white});
}

void SdlPainter::gatherLetters(std::string_view utf8, TTF_Font* font, int px) {
    // Two tries: when the atlas fills up halfway through a label, the
    // letters found before are drawn over, so the label starts again in an
    // empty atlas. One that does not fit even there is drawn as far as it fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        line_.clear();
        bool full = false;
        for (std::size_t at = 0; at < utf8.size() && !full;) {
            const char32_t cp = nextCodePoint(utf8, at);
            const GlyphAtlas::Glyph* g = nullptr;
            switch (atlas_.find(font, px, cp, g)) {
            case GlyphAtlas::Lookup::found: line_.push_back({cp, g}); break;
            case GlyphAtlas::Lookup::failed: line_.push_back({cp, nullptr}); break;
            case GlyphAtlas::Lookup::full: full = true; break;
            }
        }
        if (!full) return;
        if (attempt == 1) {
            if (!atlasWarned_) log::error("a label is too big for the letters' texture; it is cut short");
            atlasWarned_ = true;
            return;
        }
        // What is queued still samples the letters about to be drawn over.
        flush();
        atlas_.startOver();
    }
}

void SdlPainter::text(std::string_view utf8, Vec2 tl, Vec2 box, float pixelHeight, Color c, int align) {
    const int px = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, 400);
    const SDL_Color col = sdlColor(styled(c));
    if (col.a == 0 || utf8.empty() || !atlas_.texture()) return;
    TTF_Font* font = fontOf(px);
    if (!font) return;
    gatherLetters(utf8, font, px);

    // Pen positions with SDL_ttf's advances and kerning; the line's box
    // spans the pen's travel and any ink past either end of it, as a
    // whole-line picture from SDL_ttf would.
    pens_.resize(line_.size());
    int pen = 0, lo = 0, hi = 0;
    const bool kerning = TTF_GetFontKerning(font) != 0;
    for (std::size_t i = 0; i < line_.size(); ++i) {
        if (i > 0 && kerning) pen += TTF_GetFontKerningSizeGlyphs32(font, line_[i - 1].cp, line_[i].cp);
        pens_[i] = pen;
        const GlyphAtlas::Glyph* g = line_[i].glyph;
        if (!g) continue;
        if (g->w > 0) {
            lo = std::min(lo, pen + g->left);
            hi = std::max(hi, pen + g->left + g->w);
        }
        pen += g->advance;
    }
    hi = std::max(hi, pen);
    const float w = static_cast<float>(hi - lo), h = static_cast<float>(TTF_FontHeight(font));
    const float x = align < 0 ? tl.x : align > 0 ? tl.x + box.x - w : tl.x + (box.x - w) * 0.5f;
    const float left = std::round(x) - static_cast<float>(lo), top = std::round(tl.y + (box.y - h) * 0.5f);

    beginRun({atlas_.texture(), SDL_BLENDMODE_BLEND});
    const float texel = 1.0f / static_cast<float>(atlas_.size());
    for (std::size_t i = 0; i < line_.size(); ++i) {
        const GlyphAtlas::Glyph* g = line_[i].glyph;
        if (!g || g->w == 0) continue;
        const float x0 = left + static_cast<float>(pens_[i] + g->left), y0 = top + static_cast<float>(g->top);
        const float x1 = x0 + static_cast<float>(g->w), y1 = y0 + static_cast<float>(g->h);
        const float u0 = static_cast<float>(g->x) * texel, v0 = static_cast<float>(g->y) * texel;
        const float u1 = static_cast<float>(g->x + g->w) * texel, v1 = static_cast<float>(g->y + g->h) * texel;
        const SDL_Vertex a{{x0, y0}, col, {u0, v0}}, b{{x1, y0}, col, {u1, v0}};
        const SDL_Vertex d{{x1, y1}, col, {u1, v1}}, e{{x0, y1}, col, {u0, v1}};
        for (const SDL_Vertex& v : {a, b, d, a, d, e}) verts_.push_back(v);
    }
}

void SdlPainter::gradientRows(Vec2 tl, Vec2 s, Color top, Color bottom) {
    flush();
    const Vec2 picture = size();
    const int y0 = std::max(0, static_cast<int>(std::lround(tl.y)));
    const int y1 = std::min(static_cast<int>(picture.y), static_cast<int>(std::lround(tl.y + s.y)));
    if (y1 <= y0 || s.y <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    // Rows of one colour go as one box, sampled at each row's middle as the
    // triangles' fill would be.
    auto colourAt = [&](int y) {
        const float t = std::clamp((static_cast<float>(y) + 0.5f - tl.y) / s.y, 0.0f, 1.0f);
        return SDL_Color{byte(lerp(top.r, bottom.r, t)), byte(lerp(top.g, bottom.g, t)), byte(lerp(top.b, bottom.b, t)),
                         255};
    };
    const float x0 = std::trunc(tl.x), width = std::trunc(tl.x + s.x) - x0;
    if (width <= 0) return;
    int start = y0;
    SDL_Color run = colourAt(y0);
    for (int y = y0 + 1; y <= y1; ++y) {
        const SDL_Color c = y < y1 ? colourAt(y) : SDL_Color{};
        if (y < y1 && c.r == run.r && c.g == run.g && c.b == run.b) continue;
        SDL_SetRenderDrawColor(r_, run.r, run.g, run.b, 255);
        const SDL_FRect box{x0, static_cast<float>(start), width, static_cast<float>(y - start)};
        SDL_RenderFillRectF(r_, &box);
        ++drawCalls_;
        start = y;
        run = c;
    }
}

void SdlPainter::beginRun(Run run) {
    if (!(run == run_)) flush();
    run_ = run;
}

void SdlPainter::flush() {
    if (verts_.empty()) return;
    // A textured call blends as its texture says, a plain one as the renderer does.
    if (run_.texture)
        SDL_SetTextureBlendMode(run_.texture, run_.blend);
    else
        SDL_SetRenderDrawBlendMode(r_, run_.blend);
    SDL_RenderGeometry(r_, run_.texture, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
    ++drawCalls_;
    triangles_ += static_cast<long>(verts_.size() / 3);
    verts_.clear();
}

void SdlPainter::endFrame() {
    flush();
    // Layers of drawings gone from the scene are let go after a few seconds.
    constexpr long kUnusedFrames = 300;
    if (++frame_ % 60 == 0)
        for (auto it = layers_.begin(); it != layers_.end();) {
            if (frame_ - it->second.lastUsed <= kUnusedFrames) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = layers_.erase(it);
        }
    lastTriangles_ = std::exchange(triangles_, 0);
    lastDrawCalls_ = std::exchange(drawCalls_, 0);
}

TTF_Font* SdlPainter::fontOf(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    const DataDirSearch& search = fontSearch();
    TTF_Font* f = nullptr;
    if (!search.found.empty()) {
        const std::string file = search.found + "/" + kFontFile;
        f = TTF_OpenFont(file.c_str(), px);
        if (!f && !fontWarned_) log::error("cannot open the font " + file + ": " + TTF_GetError());
    } else if (!fontWarned_) {
        log::error(describeSearch(std::string("the font ") + kFontFile, search) + "; text is not drawn");
    }
    if (!f) fontWarned_ = true;
    fonts_[px] = f;
    return f;
}

}  // namespace ink
