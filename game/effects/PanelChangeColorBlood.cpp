#include "game/effects/PanelChangeColorBlood.h"

#include <string>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/ColorBloodHolder.h"

INK_COMPONENT(PanelChangeColorBlood) {
    c.field("colorBlood", &PanelChangeColorBlood::colorBlood);
    c.field("bloods", &PanelChangeColorBlood::bloods);
    c.field("btnSelectColor", &PanelChangeColorBlood::btnSelectColor);
    c.field("btnGroup", &PanelChangeColorBlood::btnGroup);
    c.op("ChooseSet", &PanelChangeColorBlood::ChooseSet);
}

void PanelChangeColorBlood::onFirstRun() {
    ink::Clock& clock = ink::clock();
    originTimeScale = clock.timeScale();
    originFixedDeltaTime = clock.fixedDeltaTime();
    // A request rather than a write of the scale: if the pause or slow
    // motion changes time while the panel is open, closing it cannot put a
    // stale pace back.
    slowDown_ = clock.requestTime(originTimeScale / kSlowDown, originFixedDeltaTime / kSlowDown);

    if (!colorBlood || !btnSelectColor) return;
    const auto& sets = colorBlood->colorSets;
    std::vector<ink::RectTransform*> row;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // A set without two different colours could never fill both ends
        // of a range; it is left out rather than offered.
        if (!sets[i].offerable()) continue;
        ink::Object& btn = ink::scene().instantiate(*btnSelectColor, btnGroup.get());
        if (auto* button = btn.get<ink::Button>()) {
            const ink::Ref<PanelChangeColorBlood> self(this);
            const int index = static_cast<int>(i);
            button->clicked.push_back([self, index] {
                if (PanelChangeColorBlood* panel = self.get()) panel->ChooseSet(index);
            });
        }
        if (ink::Object* swatch = btn.child(1))
            if (auto* image = swatch->get<ink::Image>()) image->color = sets[i].colors.front();
        if (auto* rt = btn.get<ink::RectTransform>()) row.push_back(rt);
    }
    // The toolkit has no layout groups: the buttons stand in one row,
    // centred on the group, in the order of the sets.
    constexpr float kGap = 30;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const float step = row[k]->sizeDelta.x + kGap;
        row[k]->anchoredPosition.x += (static_cast<float>(k) - 0.5f * static_cast<float>(row.size() - 1)) * step;
    }
}

void PanelChangeColorBlood::ChooseSet(int index) {
    if (colorBlood && Recolour(bloods, *colorBlood, index)) {
        ink::SettingsStore& store = ink::settings();
        store.setInt(kStoredSetKey, index);
        store.flush();
    }
    object().setActive(false);
}

bool PanelChangeColorBlood::Recolour(const std::vector<ink::Template*>& templates, const ColorBloodHolder& holder,
                                     int index) {
    if (index < 0 || index >= static_cast<int>(holder.colorSets.size())) {
        ink::log::error("PanelChangeColorBlood: no colour set " + std::to_string(index));
        return false;
    }
    for (ink::Template* tpl : templates) {
        if (!tpl) continue;
        auto* ps = tpl->root().getInChildren<ink::ParticleSystem>(/*includeInactive=*/true);
        if (!ps) {
            ink::log::error("PanelChangeColorBlood: template '" + tpl->path() + "' has no particle system");
            continue;
        }
        ink::ColorRange range = ps->startColor;
        ink::Color c1, c2;
        SetRandomTwoColor(holder, index, c1, c2);
        range.min = c1;
        range.max = c2;
        ps->startColor = range;
    }
    return true;
}

void PanelChangeColorBlood::ApplyStoredChoice(const std::vector<ink::Template*>& templates,
                                              const ColorBloodHolder* holder) {
    const ink::SettingsStore& store = ink::settings();
    if (!holder || !store.has(kStoredSetKey)) return;
    const int index = store.getInt(kStoredSetKey, -1);
    if (index < 0 || index >= static_cast<int>(holder->colorSets.size()) ||
        !holder->colorSets[static_cast<std::size_t>(index)].offerable())
        return;
    Recolour(templates, *holder, index);
}

bool PanelChangeColorBlood::SetRandomTwoColor(int index, ink::Color& color_1, ink::Color& color_2) const {
    if (!colorBlood) {
        ink::log::error("PanelChangeColorBlood: no colour set " + std::to_string(index));
        return false;
    }
    return SetRandomTwoColor(*colorBlood, index, color_1, color_2);
}

bool PanelChangeColorBlood::SetRandomTwoColor(const ColorBloodHolder& holder, int index, ink::Color& color_1,
                                              ink::Color& color_2) {
    if (index < 0 || index >= static_cast<int>(holder.colorSets.size())) {
        ink::log::error("PanelChangeColorBlood: no colour set " + std::to_string(index));
        return false;
    }
    const ColorBloodHolder::ColorSet& set = holder.colorSets[static_cast<std::size_t>(index)];
    if (set.colors.empty()) return false;
    ink::Random& random = ink::random();
    color_1 = set.colors[random.index(set.colors.size())];
    color_2 = color_1;
    // Redrawing until the colours differ never ends on a set of one
    // colour, repeated or not.
    if (set.distinctColors() < 2) return true;
    while (color_2 == color_1) color_2 = set.colors[random.index(set.colors.size())];
    return true;
}

void PanelChangeColorBlood::onDeactivate() {
    ink::clock().releaseRequest(slowDown_);
    slowDown_ = 0;
    // Through the object's own scene: while a scene is being torn down the
    // engine no longer points at it.
    if (ink::Scene* s = object().scene()) s->destroy(object());
}
