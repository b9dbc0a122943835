// The level-completed panel: shows the run's earnings when it opens, adds
// them to the saved totals and saves the progress; its buttons restart the
// map, go back to the map list, or go on to the next map once it is open.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Button;
class Text;
class Image;
}  // namespace ink

class LevelCompleted : public ink::Component {
public:
    // Configured; txtEarnedFearter may be left out.
    ink::Ref<ink::Text> txtEarnedCoins;
    ink::Ref<ink::Text> txtEarnedFearter;
    ink::Ref<ink::Text> txtExperience;
    ink::Ref<ink::Text> txtDestroyedEnemies;
    ink::Ref<ink::Text> txtLevel;
    // On the experience bar, "held / needed" towards the next level; may be
    // left out.
    ink::Ref<ink::Text> txtProgress;
    // Experience bars (fill 0..1): before this run, and after it.
    ink::Ref<ink::Image> fillBarOrigin;
    ink::Ref<ink::Image> fillBarNew;
    // On to the next map: shown when the run leaves the next campaign map
    // open, beside Restart and Maps.
    ink::Ref<ink::Button> btnNext;

    // The tally, every time the panel opens.
    void onActivate() override;

    void Restart();
    void LoadMaps();
    // Loads the map after this one, when it is open.
    void LoadNext();

private:
    // The scene of the next map, empty where there is none to go on to.
    static std::string nextMap();
};
