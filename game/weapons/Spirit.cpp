#include "game/weapons/Spirit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/Vec.h"
#include "engine/random/Random.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/weapons/ColdWeapon.h"

namespace {
// World units the soul covers per second along its path.
constexpr float kUnitsPerSecond = 11;
// Below this path parameter the soul is arriving: it fades and hides.
constexpr float kArriving = 0.1f;
constexpr float kFadePerFrame = 0.05f;
constexpr float kHideAfter = 0.3f;
// Random vertical jitter of each path key, so no two flights look alike.
constexpr float kJitter = 0.8f;
}  // namespace

INK_COMPONENT(Spirit) {
    c.field("timeKeys", &Spirit::timeKeys);
    c.field("valueKeys", &Spirit::valueKeys);
    c.field("valueKeys2", &Spirit::valueKeys2);
    c.op("Hide", &Spirit::Hide);
}

void Spirit::Curve::addKey(float time, float value) {
    auto at = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float v, const std::pair<float, float>& k) { return v < k.first; });
    keys.insert(at, {time, value});
}

void Spirit::Curve::moveKey(std::size_t index, float time, float value) {
    if (index >= keys.size()) return;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    addKey(time, value);
}

// Cubic Hermite through the keys; each key's slope is that of the chord
// between its neighbours (of its one segment at the ends), so the path
// bends smoothly through every offset instead of turning corners.
float Spirit::Curve::evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    const std::size_t n = keys.size();
    std::size_t i = 0;
    while (i + 2 < n && time >= keys[i + 1].first) ++i;
    const auto slope = [&](std::size_t k) {
        const std::size_t a = k == 0 ? 0 : k - 1;
        const std::size_t b = k + 1 < n ? k + 1 : k;
        const float dt = keys[b].first - keys[a].first;
        return dt > 0 ? (keys[b].second - keys[a].second) / dt : 0.0f;
    };
    const float t0 = keys[i].first, t1 = keys[i + 1].first;
    const float h = t1 - t0;
    if (h <= 0) return keys[i + 1].second;
    const float s = (time - t0) / h;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * keys[i].second + (s3 - 2 * s2 + s) * h * slope(i) +
           (-2 * s3 + 3 * s2) * keys[i + 1].second + (s3 - s2) * h * slope(i + 1);
}

void Spirit::onWarm() {
    // Each flight reuses the room: a pooled soul is made inactive, and its
    // creation waits for its first flight in the middle of a fight.
    ax.keys.reserve(2);
    ay.keys.reserve(std::max<std::size_t>(2, timeKeys.size()));
    valueKeys.reserve(valueKeys2.size());
}

void Spirit::onCreate() {
    sprite_ = object().getInChildren<ink::ShapeRenderer>(true);
    onWarm();
    if (valueKeys.size() != timeKeys.size() || valueKeys2.size() != timeKeys.size())
        ink::log::error("Spirit on '" + object().name() + "': timeKeys, valueKeys and valueKeys2 differ in length (" +
                        std::to_string(timeKeys.size()) + ", " + std::to_string(valueKeys.size()) + ", " +
                        std::to_string(valueKeys2.size()) + "); missing offsets count as 0");
}

void Spirit::onActivate() {
    // A soul taken again from the pool starts a new flight: a hide still
    // pending from its last arrival would cut this one short.
    cancelCalls("Hide");
    t = 1;
    ax.keys.clear();
    ay.keys.clear();
    if (ink::ShapeRenderer* s = sprite_.get()) s->color.a = std::min(1.0f, s->color.a + 1);

    ColdWeapon* weapon = ink::scene().findFirst<ColdWeapon>();
    target = weapon ? &weapon->object() : nullptr;
    if (!weapon) return;
    const ink::Vec3 to = weapon->transform().position();
    const ink::Vec3 from = transform().position();
    dist = (to - from).length();
    speed = kUnitsPerSecond / std::max(dist, 1e-3f);
    ax.addKey(0, to.x);
    ax.addKey(1, from.x);

    if (ink::random().range(0, 7) < 5) valueKeys = valueKeys2;
    for (std::size_t i = 0; i < timeKeys.size(); ++i) {
        const float offset = i < valueKeys.size() ? valueKeys[i] : 0.0f;
        ay.addKey(timeKeys[i], ink::lerp(to.y, from.y, timeKeys[i]) + offset + ink::random().range(-kJitter, kJitter));
    }
    // Without path keys the soul flies straight.
    if (ay.keys.empty()) {
        ay.addKey(0, to.y);
        ay.addKey(1, from.y);
    }
}

void Spirit::onFrame() {
    const ink::Object* weapon = target.get();
    if (!weapon) {
        // Nowhere to fly (no weapon, or it is gone): free the copy at once.
        Hide();
        return;
    }
    if (t < kArriving) {
        if (ink::ShapeRenderer* s = sprite_.get()) s->color.a = std::max(0.0f, s->color.a - kFadePerFrame);
        // One pending hide per arrival is enough: the first would end the
        // flight and the rest would only linger.
        if (!isCallPending("Hide")) callLater("Hide", kHideAfter);
    }
    const ink::Vec3 to = weapon->transform().position();
    ax.moveKey(0, 0, to.x);
    ay.moveKey(0, 0, to.y);
    t -= speed * ink::clock().deltaTime();
    transform().setPosition({ax.evaluate(t), ay.evaluate(t), 0});
}

void Spirit::Hide() { object().setActive(false); }
