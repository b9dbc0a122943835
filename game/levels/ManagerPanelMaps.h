// The menu's map list: pages of 8 map buttons in rows of 4, built from the
// saved map access when first run, and turned page by page with a smooth
// scrollbar glide. Closed maps show but cannot be tapped; boss maps carry
// their mark and load the "mapN Boss" scene.
#pragma once

#include <functional>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Object;
class Scrollbar;
class Template;
}  // namespace ink

class ManagerPanelMaps : public ink::Component {
public:
    // Configured. A map button's first child carries its number label and
    // its second the boss mark (inactive by default); a third child, when
    // there is one, is the lock shown on a closed map.
    ink::Template* btn = nullptr;
    ink::Template* rowBtns = nullptr;
    ink::Template* btnEmpty = nullptr;
    // One child per page of 8 maps; the second child of a page holds its rows.
    ink::Ref<ink::Object> horizontalGroup;
    ink::Ref<ink::Scrollbar> scrollbar;
    // Canvas units between the centres of neighbouring buttons and rows.
    float buttonSpacing = 300;
    float rowSpacing = 260;

    // Set when first run.
    int countPageMaps = 0;
    float stepLeafMaps = 0;
    ink::RoutineHandle smoothScrollCorout;
    // Holds the list on its first page until a page button is pressed.
    std::function<void()> ebanayiZatichka;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<ManagerPanelMaps> instance{};
    };
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    static constexpr int kMapsPerPage = 8;
    static constexpr int kMapsPerRow = 4;
    // The button of a map already completed.
    static constexpr ink::Color kCompletedColour{0.16f, 0.42f, 0.3f, 1};

    void onFirstRun() override;
    void onFrame() override;
    // Places the pages side by side and shows the one the scrollbar is at.
    void onLateFrame() override;

    void OnButtonNext(float value);
    void OnButtonPrevois(float value);
    ink::Routine SmoothLeaf(float targetValue);

    // The scene a map button loads: "map" and the 1-based number, with
    // " Boss" for a boss map.
    static std::string sceneNameOf(int mapIndex);

private:
    void buildList();
    void turnTo(float target);
    void layOutRow(ink::Object& row) const;
};
