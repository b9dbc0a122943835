/*
 * Keeps a snapshot of where each configured control was authored and computes every placement from
 * it: first the hand's side, mirrored for the left, then the player's layout on top. The stored
 * layout is placed on first run and again when the hand or the layout's revision differs from what
 * was last placed. The editor's preview goes through the same placing code with a layout of its
 * own.
 */
#include "game/levels/HandedLayout.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Comfort.h"

INK_COMPONENT(HandedLayout) { c.field("controls", &HandedLayout::controls); }

void HandedLayout::onFirstRun() {
    // Must come first: the hand and the stored layout are both read further down.
    Comfort::Load();
    for (const std::string& name : controls) {
        ink::Object* o = object().findPath(name);
        ink::RectTransform* r = o ? o->get<ink::RectTransform>() : nullptr;
        if (!r) {
            ink::log::error("HandedLayout: no control \"" + name + "\" under " + object().name());
            continue;
        }
        // Taken before anything is moved, since place treats these values as the authored ones.
        placed_.push_back({r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, name});
    }
    std::string unknown;
    for (const Comfort::ControlPlace& p : Comfort::Controls()) {
        const bool known =
            std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return c == p.name; });
        if (!known) unknown += (unknown.empty() ? "" : ", ") + p.name;
    }
    // A layout from an older HUD: the controls it still names are moved.
    if (!unknown.empty()) ink::log::error("HandedLayout: stored layout names no control here: " + unknown);
    place(Comfort::leftHanded);
}

void HandedLayout::onActivate() {
    if (!placed_.empty() && (Comfort::leftHanded != left_ || Comfort::controlsRevision != revision_))
        place(Comfort::leftHanded);
}

void HandedLayout::onFrame() {
    if (Comfort::leftHanded != left_ || Comfort::controlsRevision != revision_) place(Comfort::leftHanded);
}

std::vector<ink::RectTransform*> HandedLayout::controlRects() const {
    std::vector<ink::RectTransform*> out;
    for (const Placed& p : placed_)
        if (ink::RectTransform* r = p.rect.get()) out.push_back(r);
    return out;
}

// Leaves revision_ alone, so onFrame sees no difference and the preview stands until the hand or
// the stored revision changes.
Comfort::ControlLayout HandedLayout::preview(const Comfort::ControlLayout& layout) {
    return place(Comfort::leftHanded, layout);
}

void HandedLayout::place(bool left) {
    revision_ = Comfort::controlsRevision;
    place(left, Comfort::Controls());
}

// The first pass puts every control back to its authored place, so one the layout no longer names
// returns there. The result lists only controls that have an entry in the layout.
Comfort::ControlLayout HandedLayout::place(bool left, const Comfort::ControlLayout& layout) {
    left_ = left;
    Comfort::ControlLayout applied;
    for (const Placed& p : placed_) {
        ink::RectTransform* r = p.rect.get();
        if (!r) continue;
        r->anchorMin = p.anchorMin;
        r->anchorMax = p.anchorMax;
        r->pivot = p.pivot;
        r->anchoredPosition = p.anchoredPosition;
        r->sizeDelta = p.sizeDelta;
        if (!left) continue;
        // The same place seen in a mirror: the anchors swap ends, the pivot
        // and the offset turn round.
        r->anchorMin.x = 1 - p.anchorMax.x;
        // Read from the snapshot, because r->anchorMin.x has just been overwritten. Anchors 0 to
        // 0.25 with an offset of 40 become 0.75 to 1 with -40.
        r->anchorMax.x = 1 - p.anchorMin.x;
        r->pivot.x = 1 - p.pivot.x;
        r->anchoredPosition.x = -p.anchoredPosition.x;
    }
    for (const Placed& p : placed_) {
        ink::RectTransform* r = p.rect.get();
        if (!r) continue;
        const auto own = std::find_if(layout.begin(), layout.end(), [&](const auto& c) { return c.name == p.name; });
        if (own == layout.end()) continue;
        // Sizes come from the authored size, so repeated previews never
        // compound; the clamp keeps a thumb's width and the whole screen.
        const ink::Vec2 size = p.sizeDelta;
        const ink::Vec2 canvas = ink::RectTransform::canvasSize;
        const float smallest = std::min(size.x, size.y);
        // The shorter side decides: a control of 200 by 80 may not go below 100 / 80 = 1.25, which
        // makes it 250 by 100.
        const float minScale = smallest > 0 ? kMinControlSize / smallest : 1;
        const float maxScale = size.x > 0 && size.y > 0 ? std::min(canvas.x / size.x, canvas.y / size.y) : 1;
        // std::clamp needs its bounds in order. Where the canvas is too small for both limits, the
        // thumb's size wins.
        const float scale = std::clamp(own->scale, minScale, std::max(minScale, maxScale));
        r->sizeDelta = size * scale;
        r->anchoredPosition += own->offset;
        // Measured after the new size and offset are set. On a canvas 1920 wide, a control from
        // 1850 to 1950 is moved back by 30.
        const ink::Rect c = r->canvasRect();
        ink::Vec2 back{};
        if (c.x < 0)
            back.x = -c.x;
        else if (c.x + c.width > canvas.x)
            back.x = canvas.x - (c.x + c.width);
        if (c.y < 0)
            back.y = -c.y;
        else if (c.y + c.height > canvas.y)
            back.y = canvas.y - (c.y + c.height);
        r->anchoredPosition += back;
        // The correction is part of the returned offset, so placing the returned layout again
        // gives the same picture.
        applied.push_back({own->name, own->offset + back, scale});
    }
    return applied;
}
