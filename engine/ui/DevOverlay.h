// The developer's readout over the picture, drawn only when the engine runs
// with dev: frames per second, where the frame's time went (physics, game,
// animation, drawing), the scene's objects and routines, and the time scale.
// What the interface cannot see (bodies, pools, cameras) comes in as lines
// from whoever owns it, added with addLines.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Overlay.h"
#include "engine/runtime/FrameTimes.h"

namespace ink {

class Engine;

class DevOverlay final : public Overlay {
public:
    // Appends its lines to `out`, once per refresh.
    using LineSource = std::function<void(std::vector<std::string>& out)>;

    // The overlay of this program, added to drawing's passes on first use.
    static DevOverlay& install();

    void addLines(LineSource source);

    // Takes one frame's figures; the lines are rebuilt every `refreshFrames`
    // frames from the mean of the frames since the last rebuild, so numbers
    // can be read rather than flicker (and the painter's text cache is not
    // churned by a new string every frame).
    void sample(Engine& engine);
    int refreshFrames = 30;
    // Frames the 95th percentile of the frame length is taken over.
    std::size_t historyFrames = 300;

    // What the panel shows now.
    const std::vector<std::string>& lines() const { return lines_; }

    void fitPicture(Vec2) override {}
    // Samples the running engine and draws the panel; nothing without dev.
    void draw(Scene& scene, Painter& painter) override;

private:
    void rebuild(Engine& engine);

    std::vector<LineSource> sources_;
    std::vector<std::string> lines_;
    FrameTimes sum_;
    int sampled_ = 0;
    std::deque<double> intervals_;
};

}  // namespace ink
