/*
 * A step moves currentFrame by one and show() then puts that frame's colour on the object's own
 * image and shape, whichever it has. Nothing is painted before the first step.
 */
#include "game/effects/FrameSwitcher.h"

#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"

INK_COMPONENT(FrameSwitcher) {
    c.field("frames", &FrameSwitcher::frames);
    c.field("currentFrame", &FrameSwitcher::currentFrame);
    c.op("NextFrame", &FrameSwitcher::NextFrame);
    c.op("PreviousFrame", &FrameSwitcher::PreviousFrame);
}

void FrameSwitcher::NextFrame() {
    if (frames.empty()) return;
    // With three frames, 2 goes on to 0.
    currentFrame = currentFrame + 1 >= static_cast<int>(frames.size()) ? 0 : currentFrame + 1;
    show();
}

void FrameSwitcher::PreviousFrame() {
    if (frames.empty()) return;
    // With three frames, 0 goes back to 2.
    currentFrame = currentFrame - 1 < 0 ? static_cast<int>(frames.size()) - 1 : currentFrame - 1;
    show();
}

void FrameSwitcher::show() {
    const ink::Color& c = frames[static_cast<std::size_t>(currentFrame)];
    if (auto* image = object().get<ink::Image>()) image->color = c;
    if (auto* shape = object().get<ink::ShapeRenderer>()) shape->color = c;
}
