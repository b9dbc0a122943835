// The shop's bar of one weapon's progress: its level and how far it is to
// the next one, or "MAX LEVEL" at the last evolution stage.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Text;
class Image;
}  // namespace ink
namespace Items {
class Weapon;
}  // namespace Items

class ProgressBarWeapon : public ink::Component {
public:
    // Assigned by the shop.
    Items::Weapon* weapon = nullptr;
    // Configured.
    ink::Ref<ink::Text> txtLevel;
    ink::Ref<ink::Image> fillBar;

    void onFirstRun() override;
};
