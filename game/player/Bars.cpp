/*
 * Draws the player's health and rage as bars whose width follows the ratio of current points to
 * the full amount. Each bar measures its full width once, on first run; events then call SetValue,
 * which leads to a fresh ratio and a call to resizeBar. Health is drawn a second time late in the
 * frame, and rage is also drawn on first run.
 */
#include "game/player/Bars.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/Player.h"

using ink::Image;
using ink::RectTransform;

namespace {

// Gives 92% of the laid-out width: 200 becomes 184. Without an image or rect it is 0, and
// resizeBar then computes no change at any ratio.
float stubbedWidth(const ink::Ref<Image>& bar) {
    const Image* image = bar.get();
    const RectTransform* rt = image ? image->object().get<RectTransform>() : nullptr;
    if (!rt) return 0;
    const float w = rt->rect().width;
    return w + w * -0.08f;
}

}  // namespace

void resizeBar(Image* bar, float sizeX, float r) {
    RectTransform* rt = bar ? bar->object().get<RectTransform>() : nullptr;
    if (!rt) return;
    // The width lost, 0 for a full bar: 184 at ratio 0.25 gives -138. Moving by half of it, -69,
    // keeps the left edge in place when the pivot is centred. The ratio is not clamped.
    const float d = r * sizeX - sizeX;
    rt->sizeDelta = {d, 0};
    rt->anchoredPosition = {d * 0.5f, 0};
}

// The maximum, not the current health, read from the stats at each call.
float Healthbar::playerHP() const { return stats ? stats->healtPoint : 0; }

void Healthbar::onFirstRun() {
    sizeX = stubbedWidth(bar);
    player = ink::scene().findFirst<Player>();
    if (!player) {
        // As with the rage meter: only a level without a player is broken.
        if (LevelState::hasMap())
            ink::log::error("Healthbar: в сцене нет игрока");
        else
            ink::log::info("Healthbar: в сцене нет игрока");
        return;
    }
    stats = player->stats;
}

// The argument is ignored, as redraw reads the health from the player. The flag asks onLateFrame
// for one more redraw, which picks up health changed after this event in the same frame.
void Healthbar::SetValue(float) {
    redraw();
    recheck_ = true;
}

void Healthbar::onLateFrame() {
    if (!recheck_) return;
    recheck_ = false;
    redraw();
}

void Healthbar::redraw() {
    const Player* p = player.get();
    const float max = playerHP();
    if (!p) return;
    // A maximum of 0 (a broken stored value) shows an empty bar, not NaN.
    const float r = max > 0 ? p->currentHealthPoints / max : 0;
    resizeBar(bar.get(), sizeX, r);
}

float Ragebar::ragePoint() const { return finishingfSys ? static_cast<float>(finishingfSys->countSoulToRage) : 0; }

void Ragebar::onFirstRun() {
    sizeX = stubbedWidth(bar);
    finishingfSys = ink::scene().findFirst<FinishingSystem>();
    // A level without the finishing system is broken content; a scene that
    // only shows the HUD (tools, tests) has no rage to show.
    if (!finishingfSys) {
        if (LevelState::hasMap())
            ink::log::error("Ragebar: в сцене нет FinishingSystem");
        else
            ink::log::info("Ragebar: в сцене нет FinishingSystem");
    }
    SetValue();
}

void Ragebar::SetValue() {
    const float need = ragePoint();
    const float r = need > 0 ? static_cast<float>(FinishingSystem::ragePoint) / need : 0;
    // Lit only at a ratio of 1, within float tolerance: 7 of 10 leaves it off, and so would 12 of
    // 10.
    if (ink::Object* g = glow.get()) g->setActive(std::fabs(r - 1) < 1e-5f);
    resizeBar(bar.get(), sizeX, r);
}

INK_COMPONENT(Healthbar) {
    c.field("bar", &Healthbar::bar);
    c.op("SetValue", &Healthbar::SetValue);
    listen(c, EventKey::DamageOnPlayer, &Healthbar::SetValue);
    listen(c, EventKey::RegenHP, &Healthbar::SetValue);
}

INK_COMPONENT(Ragebar) {
    c.field("bar", &Ragebar::bar);
    c.field("glow", &Ragebar::glow);
    c.op("SetValue", &Ragebar::SetValue);
    listen(c, EventKey::UpdateRagePoint, &Ragebar::SetValue);
}
