#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"

namespace ink {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

// Keeps SDL's subsystems up while any picture exists.
struct SdlLibrary {
    int users = 0;
    bool video = false;
};
SdlLibrary g_sdl;

bool acquireSdl(bool video, std::string* error) {
    if (video && !g_sdl.video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        g_sdl.video = true;
    }
    if (g_sdl.users == 0 && !TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    ++g_sdl.users;
    return true;
}

void releaseSdl() {
    if (--g_sdl.users > 0) return;
    if (TTF_WasInit()) TTF_Quit();
    if (g_sdl.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_sdl.video = false;
    }
}

Key keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    default: return Key::None;
    }
}

// Triangles are gathered and sent in one call per run of triangles; text
// breaks a run because it is a texture of its own.
class SdlPainter final : public Painter {
public:
    explicit SdlPainter(SDL_Renderer* r) : r_(r) {}
    ~SdlPainter() override {
        for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
        for (auto& [px, f] : fonts_)
            if (f) TTF_CloseFont(f);
    }

    Vec2 size() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void clear(Color c) override {
        verts_.clear();
        SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), 255);
        SDL_RenderClear(r_);
    }

    void triangles(const Vec2* p, int count, Color c) override {
        const SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
        if (col.a == 0) return;
        for (int i = 0; i < count; ++i) verts_.push_back(SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, SDL_FPoint{0, 0}});
    }

    void text(std::string_view utf8, Vec2 tl, Vec2 box, float pixelHeight, Color c, int align) override {
        const int px = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, 400);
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
    }

    void flush() {
        if (verts_.empty()) return;
        SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
        verts_.clear();
    }

    // Labels that were not drawn this frame give their textures back.
    void endFrame() {
        flush();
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

private:
    struct TextKey {
        std::string text;
        int px;
        Uint8 r, g, b, a;
        bool operator<(const TextKey& o) const {
            return std::tie(text, px, r, g, b, a) < std::tie(o.text, o.px, o.r, o.g, o.b, o.a);
        }
    };
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t usedFrame;
    };

    TTF_Font* fontOf(int px) {
        auto it = fonts_.find(px);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(kFontPath, px);
        if (!f && !fontWarned_) {
            log::error(std::string("cannot open the font ") + kFontPath + ": " + TTF_GetError());
            fontWarned_ = true;
        }
        fonts_[px] = f;
        return f;
    }

    SDL_Renderer* r_;
    std::vector<SDL_Vertex> verts_;
    std::map<TextKey, CachedText> texts_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::uint64_t frame_ = 0;
    bool fontWarned_ = false;
};

}  // namespace

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
    SceneRenderer scene;
    // SDL finger ids are large numbers; the interface sees small ones.
    std::vector<SDL_FingerID> fingers;

    ~Impl() {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        releaseSdl();
    }

    int fingerSlot(SDL_FingerID id, bool add) {
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == id) return static_cast<int>(i);
        if (!add) return -2;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == -1) {
                fingers[i] = id;
                return static_cast<int>(i);
            }
        fingers.push_back(id);
        return static_cast<int>(fingers.size() - 1);
    }

    // Window coordinates to picture pixels, origin bottom-left (the
    // interface's convention); differs from 1:1 on high-density screens.
    Vec2 toScreen(float wx, float wy) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        const float sx = static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
        return {wx * sx, static_cast<float>(ph) - wy * sy};
    }
    Vec2 pictureSize() const {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        return {static_cast<float>(pw), static_cast<float>(ph)};
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::openWindow(const WindowOptions& o, std::string* error) {
    if (!acquireSdl(true, error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    // No accelerated driver (a virtual display): the software one still
    // draws the same picture.
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    impl->painter = std::make_unique<SdlPainter>(impl->renderer);
    const Vec2 s = impl->pictureSize();
    RectTransform::fitCanvasToScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::offscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "a picture needs a positive size";
        return nullptr;
    }
    if (!acquireSdl(false, error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        if (error) *error = std::string("cannot make a picture: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    impl->painter = std::make_unique<SdlPainter>(impl->renderer);
    RectTransform::fitCanvasToScreen(width, height);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::draw(Scene& scene) {
    impl_->scene.draw(scene, *impl_->painter);
    impl_->painter->endFrame();
}

void Renderer::present() {
    impl_->painter->flush();
    SDL_RenderPresent(impl_->renderer);
}

Painter& Renderer::painter() { return *impl_->painter; }
Vec2 Renderer::size() const { return impl_->pictureSize(); }
bool Renderer::isWindow() const { return impl_->window != nullptr; }
std::uint32_t Renderer::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

bool Renderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    impl_->painter->flush();
    const Vec2 s = impl_->pictureSize();
    width = static_cast<int>(s.x);
    height = static_cast<int>(s.y);
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool Renderer::savePng(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) {
        if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never
    // leaves half a file under the asked-for name.
    const std::string tmp = path + ".tmp";
    const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + (ok ? "" : std::string(": ") + IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool Renderer::pumpEvents() {
    if (!impl_->window) return true;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                const bool focused = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (!focused) {
                    // Keys and fingers that go up while another window has
                    // focus are never reported: let go of them now.
                    Input::releaseAll();
                    Pointers::cancelAll();
                    std::fill(impl_->fingers.begin(), impl_->fingers.end(), -1);
                }
                if (Engine* e = Engine::currentOrNull()) e->notifyFocus(focused);
            }
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const Vec2 s = impl_->pictureSize();
                RectTransform::fitCanvasToScreen(static_cast<int>(s.x), static_cast<int>(s.y));
            }
            break;
        case SDL_KEYDOWN:
            if (!ev.key.repeat) Input::press(keyOf(ev.key.keysym.sym));
            break;
        case SDL_KEYUP: Input::release(keyOf(ev.key.keysym.sym)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            const Vec2 p = impl_->toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                Input::pressMouse(button);
                if (button == 0) Pointers::down({p, -1, p});
            } else {
                Input::releaseMouse(button);
                if (button == 0) Pointers::up({p, -1, p});
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK)) {
                const Vec2 p = impl_->toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                Pointers::move({p, -1, p});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 size = impl_->pictureSize();
            const Vec2 p{ev.tfinger.x * size.x, (1 - ev.tfinger.y) * size.y};
            const int slot = impl_->fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (ev.type == SDL_FINGERDOWN) {
                if (slot == 0) Input::pressMouse(0);
                Pointers::down({p, slot, p});
            } else if (ev.type == SDL_FINGERMOTION) {
                Pointers::move({p, slot, p});
            } else {
                if (slot == 0) Input::releaseMouse(0);
                Pointers::up({p, slot, p});
                impl_->fingers[static_cast<std::size_t>(slot)] = -1;
            }
            break;
        }
        default: break;
        }
    }
    return open;
}

void RenderModule::render() {
    if (Engine* e = Engine::currentOrNull()) renderer_.draw(e->scene());
    if (present_) renderer_.present();
}

}  // namespace ink
