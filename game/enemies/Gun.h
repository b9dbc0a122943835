// A stock of ready projectile copies kept below a gun: made once at
// creation, each handed back to the gun (at its place, inactive) when its
// flight is over or when it has flown out of the arena.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class Gun : public ink::Component {
public:
    // Configured: the projectile's template, and how far from the gun a
    // copy may fly before it counts as gone from the arena, in metres.
    ink::Template* bullet = nullptr;
    float range = 40;

    void onCreate() override;
    void onFrame() override;

    // Returns a projectile to the stock.
    void Back(ink::Object& b);

    const std::vector<ink::Ref<ink::Object>>& stock() const { return bullet_massive; }

private:
    std::vector<ink::Ref<ink::Object>> bullet_massive;
    int count_bullet = 10;
    ink::Ref<ink::Object> forge_instanse;  // spelling kept: the game's own name
};
