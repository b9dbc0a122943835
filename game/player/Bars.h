// The two bars of the fight screen: health against maximum health, and the
// souls collected towards the next finishing move. Neither computes
// anything of its own; each redraws from the current values when the bus
// says they changed. The fill rectangle is stretched between its anchors
// with its pivot in the middle, so it keeps its left edge and gives up
// width from the right, down to a stub of 8 %.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Image;
class Object;
}  // namespace ink

class FinishingSystem;
class Player;
class Stats;

class Healthbar : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Image> bar;

    float sizeX = 0;
    ink::Ref<Player> player;
    ink::Ref<Stats> stats;

    // The player's maximum health.
    float playerHP() const;

    void onFirstRun() override;
    void onLateFrame() override;

    // The value is ignored: the bar reads the player.
    void SetValue(float value);

private:
    void redraw();
    // The bus may call the bar before the player has taken the hit; a second
    // look at the end of the frame shows the health after it either way.
    bool recheck_ = false;
};

class Ragebar : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Image> bar;
    ink::Ref<ink::Object> glow;

    float sizeX = 0;
    ink::Ref<FinishingSystem> finishingfSys;  // spelling kept: the game's own name

    // Souls needed for a full meter.
    float ragePoint() const;

    void onFirstRun() override;

    void SetValue();
};

// Sets a stretched fill to ratio r of `sizeX` (shared by the bars).
void resizeBar(ink::Image* bar, float sizeX, float r);
