/*
 * Keeps a fixed stock of projectile copies. onCreate makes them inactive below the gun, and
 * onFrame sends an active copy that has flown too far to Back, which resets its place, turn and
 * parent.
 */
#include "game/enemies/Gun.h"

#include <string>

#include "engine/content/Template.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

INK_COMPONENT(Gun) {
    c.field("bullet", &Gun::bullet);
    c.field("range", &Gun::range).range(0, 10000);
}

void Gun::onCreate() {
    forge_instanse = &object();
    // Without a template the stock stays empty and onFrame has nothing to do.
    if (!bullet) return;
    const std::string base = bullet->root().name() + "(Clone)";
    for (int i = 0; i < count_bullet; ++i) {
        ink::Object& copy = scene()->instantiate(*bullet, transform().position(), transform().euler(), &object());
        copy.setName(base + " " + std::to_string(i));
        bullet_massive.emplace_back(&copy);
        copy.setActive(false);
    }
}

void Gun::onFrame() {
    const ink::Vec3 at = transform().position();
    for (auto& ref : bullet_massive) {
        ink::Object* b = ref.get();
        // Inactive copies already lie in the stock. At the default range a copy 40.5 away goes
        // back, one at exactly 40 does not.
        if (b && b->activeSelf() && (b->transform().position() - at).length() > range) Back(*b);
    }
}

void Gun::Back(ink::Object& b) {
    b.transform().setPosition(transform().position());
    b.transform().setEuler(transform().euler());
    b.setParent(&object());
    b.setActive(false);
}
