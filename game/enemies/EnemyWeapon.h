// The melee weapon of an armored enemy: it only reports that it touched the
// player, and the wielder's blow decides whether that hurts.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
}

class EnemyArmored;

class EnemyWeapon : public ink::Component {
public:
    // Configured; the wielder is the armored figure above the weapon when
    // the template does not name it.
    ink::Ref<EnemyArmored> eA;
    // The weapon's slash effect; may be absent.
    ink::Ref<ink::Object> Slash;

    void onCreate() override;
    void onAreaEnter(ink::Collider& other) override;
    void onCollisionEnter(const ink::Collision& collision) override;

    // Hides the slash as the wielder dies.
    void OnDestriyWeapon();  // spelling kept: the game's own name

private:
    void touch(const ink::Object& other);
};
