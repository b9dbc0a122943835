/*
 * Adds up frame timings and turns them into the text lines of a panel. Control enters through
 * draw, which stops at once without dev, then samples the engine and paints the lines. A sample
 * triggers a rebuild when enough frames have gathered, and the rebuild empties the sums but keeps
 * the interval history, so the means and the percentile cover different spans.
 */
#include "engine/ui/DevOverlay.h"

#include <cstdio>
#include <utility>

#include "engine/render/Painter.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"

namespace ink {
namespace {

// Every argument is a double, so the format may hold only floating-point conversions; counts are
// cast and printed with %.0f. Text past 159 characters is cut off.
std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

double ms(double seconds) { return seconds * 1000.0; }

}  // namespace

DevOverlay& DevOverlay::install() {
    static DevOverlay overlay;
    // The comma expression gives the static a value to initialise from, so the overlay is added
    // once however often this is called.
    static const bool added = (Overlay::add(overlay), true);
    (void)added;
    return overlay;
}

void DevOverlay::addLines(LineSource source) { sources_.push_back(std::move(source)); }

void DevOverlay::sample(Engine& engine) {
    const FrameTimes& t = engine.frameTimes();
    sum_.physics += t.physics;
    sum_.game += t.game;
    sum_.animation += t.animation;
    sum_.drawing += t.drawing;
    sum_.work += t.work;
    sum_.interval += t.interval;
    ++sampled_;
    if (t.interval > 0) {
        intervals_.push_back(t.interval);
        while (intervals_.size() > historyFrames) intervals_.pop_front();
    }
    // Empty lines force a rebuild on the very first sample, so the panel does not wait for a full
    // refresh.
    if (sampled_ >= refreshFrames || lines_.empty()) rebuild(engine);
}

void DevOverlay::rebuild(Engine& engine) {
    const double n = sampled_ > 0 ? sampled_ : 1;
    lines_.clear();
    // The drawing pass of the frame being drawn is not over yet: its figures
    // are the previous frame's, which is what a readout of means can show.
    const double interval = sum_.interval / n;
    // The rate is the inverse of the mean interval, not a mean of rates: frames of 10 and 30 ms
    // give 20 ms and 50 fps.
    lines_.push_back(format("fps %.1f   frame %.2f ms   95%%: %.2f ms", interval > 0 ? 1.0 / interval : 0.0,
                            ms(interval), ms(percentileOf({intervals_.begin(), intervals_.end()}, 0.95))));
    lines_.push_back(
        format("work %.2f ms = physics %.2f + game %.2f", ms(sum_.work / n), ms(sum_.physics / n), ms(sum_.game / n)));
    lines_.push_back(format("  + animation %.2f + drawing %.2f", ms(sum_.animation / n), ms(sum_.drawing / n)));
    lines_.push_back(format("objects %.0f   routines %.0f", static_cast<double>(engine.scene().objectCount()),
                            static_cast<double>(engine.scheduler().routineCount())));
    const Clock& clock = engine.clock();
    lines_.push_back(format("time scale %.3f   step %.4f s", clock.timeScale(), clock.fixedDeltaTime()) +
                     (clock.paused() ? "   paused" : ""));
    // A source must not call addLines from here, since growing sources_ would invalidate this
    // loop.
    for (const LineSource& source : sources_) source(lines_);
    sum_ = {};
    sampled_ = 0;
}

void DevOverlay::draw(Scene& scene, Painter& painter) {
    Engine& engine = scene.engine();
    if (!engine.config().dev) return;
    sample(engine);
    const Vec2 size = painter.size();
    const float lineHeight = size.y * 0.03f;
    const Vec2 topLeft{size.x * 0.01f, size.y * 0.2f};
    const float margin = lineHeight * 0.3f;
    // Five lines on a picture 1080 high give 5 * 32.4 + 2 * 9.72 = 181.44.
    const Vec2 panel{size.x * 0.32f, lineHeight * static_cast<float>(lines_.size()) + 2 * margin};
    painter.rect(topLeft, panel, Color{0.05f, 0.05f, 0.08f, 0.7f});
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Vec2 at{topLeft.x + margin, topLeft.y + margin + lineHeight * static_cast<float>(i)};
        painter.text(lines_[i], at, {panel.x - 2 * margin, lineHeight}, lineHeight * 0.8f, Color{0.9f, 1, 0.85f, 1},
                     -1);
    }
}

}  // namespace ink
