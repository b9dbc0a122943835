/*
 * Turns a list of weighted targets into a box and a centre, and reads that list from content. Both
 * results are worked out afresh from the targets' current positions, skipping entries whose object
 * is gone or whose weight is not positive.
 */
#include "engine/camera/TargetGroup.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

bool TargetGroup::bounds(Vec2& lo, Vec2& hi) const {
    bool any = false;
    for (const Target& t : targets) {
        const Object* o = t.target.get();
        if (!o || t.weight <= 0) continue;
        const Vec2 p = o->transform().position().xy();
        // Weight only lets an entry in here; it does not scale the circle. A negative radius
        // counts as 0, which keeps lo from passing hi.
        const float r = std::max(0.0f, t.radius);
        // The first entry sets the box, since starting from zero would draw the origin into it.
        if (!any) {
            lo = p - Vec2{r, r};
            hi = p + Vec2{r, r};
            any = true;
        } else {
            lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r)};
            hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r)};
        }
    }
    return any;
}

Vec2 TargetGroup::center() const {
    Vec2 sum{};
    float w = 0;
    for (const Target& t : targets)
        if (const Object* o = t.target.get(); o && t.weight > 0) {
            // Targets at x 0 with weight 1 and x 10 with weight 3 give 30 / 4 = 7.5.
            sum += o->transform().position().xy() * t.weight;
            w += t.weight;
        }
    return w > 0 ? sum / w : transform().position().xy();
}

void readValue(const Data& d, TargetGroup::Target& out, LoadContext& ctx) {
    if (!d.isObject()) failType(d, "a target { target, weight, radius }", ctx);
    // A member left out keeps the value already in `out`: weight 1 and radius 1 for a fresh
    // Target.
    if (const Data* t = d.find("target")) readValue(*t, out.target, ctx);
    if (const Data* w = d.find("weight")) readValue(*w, out.weight, ctx);
    if (const Data* r = d.find("radius")) readValue(*r, out.radius, ctx);
}

void remapValue(TargetGroup::Target& t, const CloneMap& map) { remapValue(t.target, map); }

INK_COMPONENT(TargetGroup) { c.field("targets", &TargetGroup::targets); }

}  // namespace ink
