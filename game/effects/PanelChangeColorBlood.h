// The blood-colour choice: one button per colour set, time slowed almost to
// a stop while the panel is open. Choosing recolours the blood particle
// templates in memory (copies made afterwards show it) and remembers the
// set in the settings, so the next start's blood has the chosen colours
// too; the panel closes and destroys itself on its first deactivation.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Clock.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class ColorBloodHolder;

class PanelChangeColorBlood : public ink::Component {
public:
    // Configured.
    ColorBloodHolder* colorBlood = nullptr;
    // Particle templates whose start colour range gets recoloured.
    std::vector<ink::Template*> bloods;
    // One choice button; its second child carries the swatch image.
    ink::Template* btnSelectColor = nullptr;
    ink::Ref<ink::Object> btnGroup;

    // The pace when the panel opened.
    float originTimeScale = 1;
    float originFixedDeltaTime = 0.02f;

    // How much the open panel slows time.
    static constexpr float kSlowDown = 50;

    // Recolours every template of `bloods` from set `index`, stores the
    // choice, then closes.
    void ChooseSet(int index);

    // The settings key of the chosen set's index (absent: none chosen yet).
    static constexpr const char* kStoredSetKey = "blood_color_set";
    // Gives each template its own random pair from set `index` of `holder`.
    // False (templates untouched) for a missing set.
    static bool Recolour(const std::vector<ink::Template*>& templates, const ColorBloodHolder& holder, int index);
    // Recolours `templates` from the stored choice, if there is one that
    // `holder` still offers; a stale or hand-edited index is ignored.
    static void ApplyStoredChoice(const std::vector<ink::Template*>& templates, const ColorBloodHolder* holder);
    // Two colours of set `index` for the two ends of a range: different
    // ones when the set has two different colours, else its one colour at
    // both ends. False (colours untouched) for a missing or empty set.
    bool SetRandomTwoColor(int index, ink::Color& color_1, ink::Color& color_2) const;
    static bool SetRandomTwoColor(const ColorBloodHolder& holder, int index, ink::Color& color_1, ink::Color& color_2);

    void onFirstRun() override;
    void onDeactivate() override;

private:
    ink::Clock::RequestId slowDown_ = 0;
};
