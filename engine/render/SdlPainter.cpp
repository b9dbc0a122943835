#include "engine/render/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <tuple>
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

// Looked up once: the installed copy beside the program first, so an
// installed game draws the same letters on any machine.
const DataDirSearch& fontSearch() {
    static const DataDirSearch search = findDataDir("fonts", kFontFile, kSystemFontDir);
    return search;
}

}  // namespace

bool SdlPainter::TextKey::operator<(const TextKey& o) const {
    return std::tie(text, px, r, g, b, a) < std::tie(o.text, o.px, o.r, o.g, o.b, o.a);
}

SdlPainter::SdlPainter(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlPainter::~SdlPainter() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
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

void SdlPainter::triangles(const Vec2* p, int count, Color c) {
    c = styled(c);
    const SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    if (col.a == 0) return;
    beginRun(col.a == 255);
    for (int i = 0; i < count; ++i) verts_.push_back(SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, SDL_FPoint{0, 0}});
}

void SdlPainter::gradient(Vec2 tl, Vec2 s, Color top, Color bottom) {
    top = styled(top);
    bottom = styled(bottom);
    const SDL_Color a{byte(top.r), byte(top.g), byte(top.b), byte(top.a)};
    const SDL_Color b{byte(bottom.r), byte(bottom.g), byte(bottom.b), byte(bottom.a)};
    if (a.a == 0 && b.a == 0) return;
    const bool opaque = a.a == 255 && b.a == 255;
    if (opaque && software_) {
        gradientRows(tl, s, top, bottom);
        return;
    }
    beginRun(opaque);
    const SDL_FPoint tl2{tl.x, tl.y}, tr{tl.x + s.x, tl.y}, br{tl.x + s.x, tl.y + s.y}, bl{tl.x, tl.y + s.y};
    for (const auto& [p, c] : {std::pair{tl2, a}, {tr, a}, {br, b}, {tl2, a}, {br, b}, {bl, b}})
        verts_.push_back(SDL_Vertex{p, c, SDL_FPoint{0, 0}});
}

void SdlPainter::text(std::string_view utf8, Vec2 tl, Vec2 box, float pixelHeight, Color c, int align) {
    const int px = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, 400);
    c = styled(c);
    const TextKey key{std::string(utf8), px, byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = fontOf(px);
        if (!font) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{key.r, key.g, key.b, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        const int w = s->w, h = s->h;
        SDL_FreeSurface(s);
        if (!t) return;
        SDL_SetTextureAlphaMod(t, key.a);
        it = texts_.emplace(key, CachedText{t, w, h, 0}).first;
    }
    flush();
    it->second.usedFrame = frame_;
    const float w = static_cast<float>(it->second.w), h = static_cast<float>(it->second.h);
    const float x = align < 0 ? tl.x : align > 0 ? tl.x + box.x - w : tl.x + (box.x - w) * 0.5f;
    const SDL_FRect dst{std::round(x), std::round(tl.y + (box.y - h) * 0.5f), w, h};
    SDL_RenderCopyF(r_, it->second.texture, nullptr, &dst);
    ++drawCalls_;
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
        return SDL_Color{byte(lerp(top.r, bottom.r, t)), byte(lerp(top.g, bottom.g, t)), byte(lerp(top.b, bottom.b, t)), 255};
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

void SdlPainter::beginRun(bool opaque) {
    if (opaque != runOpaque_) flush();
    runOpaque_ = opaque;
}

void SdlPainter::flush() {
    if (verts_.empty()) return;
    SDL_SetRenderDrawBlendMode(r_, runOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
    ++drawCalls_;
    triangles_ += static_cast<long>(verts_.size() / 3);
    verts_.clear();
}

void SdlPainter::endFrame() {
    flush();
    lastTriangles_ = std::exchange(triangles_, 0);
    lastDrawCalls_ = std::exchange(drawCalls_, 0);
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.usedFrame != frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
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
