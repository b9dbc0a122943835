// Spell spawners, switched on by a cast animation. ShovelSpawn drops a copy
// of its template where a given point stands (a burst at the blade's tip);
// SwordsSpawn deals its children, blades that fall, out over a strip above
// the spawner, so that every cast rains down on a fresh pattern.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class Spawn : public ink::Component {
public:
    // Configured: what a spawner creates.
    ink::Template* prefub = nullptr;  // spelling kept: content sets it by this name
};

class ShovelSpawn : public Spawn {
public:
    // Configured: where the copy is created, and turned as it is.
    ink::Ref<ink::Object> weapon;

    // Copies made as the spell is equipped, for the casts of a fight: a
    // cast then copies no tree mid-fight (past them, a cast copies on the spot).
    static constexpr int kWarmCasts = 6;
    void onCreate() override;
    void onActivate() override;
};

class SwordsSpawn : public Spawn {
public:
    // Configured: the random offset of each blade from the spawner, x in
    // [x, Size.x] and y in [0, Size.y], in metres.
    ink::Vec2 Size{0, 0};
    float x = 0;

    void onActivate() override;
};
