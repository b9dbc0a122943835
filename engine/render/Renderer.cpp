/*
 * Makes the picture the game is drawn into, either a desktop window or a surface in memory, and
 * shows it, reads it back or saves it as PNG. Both kinds end up with an SDL renderer and a painter
 * over it, so everything after creation runs the same code. SDL's subsystems are shared through
 * one counted global: creation takes a use before anything else, and destroying the picture's
 * state gives it back. A frame goes through draw(), then present() or readPixels(), both of which
 * flush the painter first.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "engine/render/Overlay.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlPainter.h"

namespace ink {
namespace {

// Keeps SDL's subsystems up while any picture exists.
struct SdlLibrary {
    int users = 0;
    // Set by the first window, not by an off-screen picture, and kept until the last picture of
    // either kind is gone, even if the window closes sooner.
    bool video = false;
    // SDL_ttf counts its starts: the pictures hold one start of their own,
    // so whoever else measures text keeps theirs.
    bool ttf = false;
};
SdlLibrary g_sdl;

// The count rises only once everything needed is up, so a caller that gets false holds no use and
// must not call releaseSdl().
bool acquireSdl(bool video, std::string* error) {
    if (video && !g_sdl.video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        g_sdl.video = true;
    }
    if (!g_sdl.ttf) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        g_sdl.ttf = true;
    }
    // SDL batches its draw calls only while no renderer is named, and a
    // player who names one (SDL_RENDER_DRIVER) would get a frame twice as
    // slow for it; the painter keeps its own state and never calls the
    // graphics library behind SDL, so batching is always safe here.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    ++g_sdl.users;
    return true;
}

// Pairs with one successful acquireSdl(). With a window and an off-screen picture alive, the first
// release takes users from 2 to 1 and stops nothing; the second shuts down.
void releaseSdl() {
    if (--g_sdl.users > 0) return;
    if (g_sdl.ttf) TTF_Quit();
    g_sdl.ttf = false;
    if (g_sdl.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_sdl.video = false;
    }
}

}  // namespace

// Make one only after acquireSdl() has succeeded, because the destructor always gives a use back.
struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
    SceneRenderer scene;

    ~Impl() {
        // The order matters: the painter works through the renderer, and a software renderer draws
        // into the surface, so each goes before what it depends on, and SDL itself goes last.
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        releaseSdl();
    }

    // Asks the renderer, not the window: on a high-DPI display a 1280 x 720 window at double
    // density gives 2560 x 1440 here.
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
    // From here on an early return needs no cleanup of its own: the destructor skips the handles
    // still null and releases SDL.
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
    // Stops SDL from also reporting each touch as a mouse event, which would make one tap arrive
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    impl->painter = std::make_unique<SdlPainter>(impl->renderer);
    Overlay::fitAll(impl->pictureSize());
    // Plain new, because the constructor is private and std::make_unique cannot reach it.
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::offscreen(int width, int height, std::string* error) {
    // Checked before SDL is acquired, so a refusal leaves nothing to release.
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
    Overlay::fitAll({static_cast<float>(width), static_cast<float>(height)});
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::draw(Scene& scene) {
    impl_->scene.draw(scene, *impl_->painter);
    impl_->painter->endFrame();
}

void Renderer::present() {
    // Triangles may still be waiting in the painter's batch; without this they would miss the
    // picture being shown.
    impl_->painter->flush();
    SDL_RenderPresent(impl_->renderer);
}

Painter& Renderer::painter() { return *impl_->painter; }
Vec2 Renderer::size() const { return impl_->pictureSize(); }
Renderer::FrameCost Renderer::lastFrameCost() const {
    return {impl_->painter->lastTriangles(), impl_->painter->lastDrawCalls()};
}
bool Renderer::isWindow() const { return impl_->window != nullptr; }
std::uint32_t Renderer::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

// For a window, call it before present(): SDL does not keep the back buffer's contents after
// showing it. The vector is resized even when the read fails.
bool Renderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    impl_->painter->flush();
    const Vec2 s = impl_->pictureSize();
    width = static_cast<int>(s.x);
    height = static_cast<int>(s.y);
    // Four bytes a pixel with no padding between rows: 1280 x 720 takes 3,686,400 bytes, at 5,120
    // a row.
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
    // The surface borrows the vector's memory instead of copying it, so px must outlive it.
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
    // The rename is tried only after a good write; either failure removes the temporary file.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + (ok ? "" : std::string(": ") + IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

void RenderModule::render() {
    // With no current engine nothing new is drawn, but presenting still goes ahead if asked for.
    if (Engine* e = Engine::currentOrNull()) renderer_.draw(e->scene());
    if (present_) renderer_.present();
}

}  // namespace ink
