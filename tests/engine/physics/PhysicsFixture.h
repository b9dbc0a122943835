// A headless scene with a physics world at its defaults and helpers to build
// small physics scenes from code.
#pragma once

#include <string>

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneFixture.h"

namespace ink::test {

class PhysicsFixture : public SceneFixture {
protected:
    PhysicsFixture() {
        engine().addModule(std::make_unique<PhysicsWorld>());
        world = engine().module<PhysicsWorld>();
    }

    Object& make(const std::string& name, Vec2 at, Object* parent = nullptr) {
        Object& o = scene().createObject(name, parent);
        o.transform().setPosition({at.x, at.y, 0});
        return o;
    }
    // A static floor, its top at y = 0.
    Object& floor(float width = 40, int layer = 0) {
        Object& g = make("Ground", {0, -0.5f});
        g.setLayer(layer);
        g.add<BoxCollider>().setSize({width, 1});
        return g;
    }
    Object& dynamicBox(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
        Object& o = make(name, at);
        o.add<Body>();
        o.add<BoxCollider>().setSize(size);
        return o;
    }
    // A 1 m box at the origin that gravity leaves alone, of `mass` kg.
    Body& floatingBox(float mass) {
        Body& b = *dynamicBox("Box", {0, 0}).get<Body>();
        b.setGravityScale(0);
        b.setMass(mass);
        return b;
    }
    // About n physics steps of the default 0.02 s, in whole 1/60 s frames.
    void steps(int n) { seconds(n * 0.02); }

    PhysicsWorld* world = nullptr;
};

}  // namespace ink::test
