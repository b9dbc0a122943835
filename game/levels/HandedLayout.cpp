#include "game/levels/HandedLayout.h"

#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Comfort.h"

INK_COMPONENT(HandedLayout) { c.field("controls", &HandedLayout::controls); }

void HandedLayout::onFirstRun() {
    Comfort::Load();
    for (const std::string& name : controls) {
        ink::Object* o = object().findPath(name);
        ink::RectTransform* r = o ? o->get<ink::RectTransform>() : nullptr;
        if (!r) {
            ink::log::error("HandedLayout: no control \"" + name + "\" under " + object().name());
            continue;
        }
        placed_.push_back({r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition});
    }
    place(Comfort::leftHanded);
}

void HandedLayout::onActivate() {
    if (!placed_.empty() && Comfort::leftHanded != left_) place(Comfort::leftHanded);
}

void HandedLayout::onFrame() {
    if (Comfort::leftHanded != left_) place(Comfort::leftHanded);
}

void HandedLayout::place(bool left) {
    left_ = left;
    for (const Placed& p : placed_) {
        ink::RectTransform* r = p.rect.get();
        if (!r) continue;
        r->anchorMin = p.anchorMin;
        r->anchorMax = p.anchorMax;
        r->pivot = p.pivot;
        r->anchoredPosition = p.anchoredPosition;
        if (!left) continue;
        // The same place seen in a mirror: the anchors swap ends, the pivot
        // and the offset turn round.
        r->anchorMin.x = 1 - p.anchorMax.x;
        r->anchorMax.x = 1 - p.anchorMin.x;
        r->pivot.x = 1 - p.pivot.x;
        r->anchoredPosition.x = -p.anchoredPosition.x;
    }
}
