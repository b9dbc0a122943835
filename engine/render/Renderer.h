// The picture the game is drawn into: a resizable window (vsync), or an
// off-screen software picture for screenshots and golden-image tests. SDL
// stays behind this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/runtime/Engine.h"

namespace ink {

class Painter;
class Scene;

struct WindowOptions {
    std::string title = "Inkblade";
    int width = 1280;  // pixels; landscape 16:9
    int height = 720;
    bool vsync = true;
};

class Renderer {
public:
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // nullptr (and `error`) when no window can be opened.
    static std::unique_ptr<Renderer> openWindow(const WindowOptions& options, std::string* error = nullptr);
    // SDL's software renderer on a memory surface: the same pixels on every
    // machine with the same libraries, no display needed.
    static std::unique_ptr<Renderer> offscreen(int width, int height, std::string* error = nullptr);

    // Draws one picture of the scene (not yet shown).
    void draw(Scene& scene);
    void present();
    Painter& painter();
    Vec2 size() const;

    // The last drawn picture as RGBA bytes, rows top to bottom.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool savePng(const std::string& path, std::string* error = nullptr);

    // What the last drawn picture cost: triangles and draw calls sent.
    struct FrameCost {
        long triangles = 0;
        long drawCalls = 0;
    };
    FrameCost lastFrameCost() const;

    bool isWindow() const;
    // SDL's id of the window (0 off screen): the platform's event pump reads
    // this window's events, and a test can find it.
    std::uint32_t windowId() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Draws the scene into a renderer at the end of every frame.
class RenderModule final : public EngineModule {
public:
    explicit RenderModule(Renderer& renderer, bool presentEachFrame = true)
        : renderer_(renderer), present_(presentEachFrame) {}
    void render() override;
    Renderer& renderer() { return renderer_; }

private:
    Renderer& renderer_;
    bool present_;
};

}  // namespace ink
