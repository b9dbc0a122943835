// Every shipped map scene carries the level's whole camera rig, with the
// priorities the cameras' users lower them to, and the services the fight
// relies on; on a shipped map the rig's switches and the player's shake
// reach the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/camera/CameraConfiner.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EffectsHelper.h"
#include "game/core/EventSystem.h"
#include "game/core/PoolObjects.h"
#include "game/effects/Blood.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/save/SaveController.h"
#include "game/sound/SoundManager.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "game/weapons/Spirit.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;
using ink::Scene;
using ink::VirtualCamera;

struct RigCamera {
    const char* name;
    int priority;
    const char* follows;  // object name
    bool confined;        // kept inside "Cam Collider"
    bool shakes;          // carries noise
};

// The cameras of a level and the priorities their users write when they
// lower them; only "CM vcam1" is live at the start.
const RigCamera kRig[] = {
    {"CM vcam1", 10, "Player", true, false},
    {"CM vcam1 Group", 9, "Target Group", true, false},
    {"CM vcam1 Group Noise", 9, "Target Group", true, true},
    {"CM vcam1 Noise", 5, "Player", true, true},
    {"CM vcam2 Near Weapon", 3, "Player", false, false},
    {"CM vcam2 Near Cinematic", 9, "Target Group", false, false},
    {"CM vcam2 Noise", 9, "Target Group", false, true},
};

struct Service {
    const char* what;
    std::function<bool(const Scene&)> present;
};

template <class T>
Service service(const char* what) {
    return {what, [](const Scene& s) { return s.findFirst<T>() != nullptr; }};
}

const std::vector<Service>& services() {
    static const std::vector<Service> list = {
        service<EventSystem>("EventSystem"),
        service<PoolObjects>("PoolObjects"),
        service<EffectsHelper>("EffectsHelper"),
        service<Blood>("Blood"),
        service<SaveController>("SaveController"),
        service<Map>("Map"),
        service<SoundManager>("SoundManager"),
        service<Battleground>("Battleground"),
        service<PullOfDeath>("PullOfDeath"),
        service<NewSpawnerController>("a spawner"),
        service<FinishingSystem>("the player's FinishingSystem"),
        service<CamerasController>("CamerasController"),
        service<ink::CameraDirector>("the camera director"),
        {"a layer-19 kill floor",
         [](const Scene& s) {
             const Object* o = s.find("Kill Floor");
             return o && o->layer() == 19;
         }},
    };
    return list;
}

class ShippedRig : public ink::test::SceneFixture {
protected:
    VirtualCamera* cam(const char* name) {
        Object* o = scene().find(name);
        return o ? o->get<VirtualCamera>() : nullptr;
    }
};

TEST_F(ShippedRig, EveryMapSceneCarriesTheWholeRigAndItsServices) {
    int maps = 0;
    for (const std::string& name : engine().sceneNames()) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(name, &error)) << name << ": " << error;
        if (!scene().findFirst<Map>()) continue;
        ++maps;
        SCOPED_TRACE(name);
        frames(2);

        for (const Service& s : services()) EXPECT_TRUE(s.present(scene())) << "no " << s.what;
        const Object* camCollider = scene().find("Cam Collider");
        ASSERT_NE(camCollider, nullptr);
        ASSERT_NE(scene().find("Target Group"), nullptr);
        EXPECT_NE(scene().find("Target Group")->get<ink::TargetGroup>(), nullptr);

        for (const RigCamera& rc : kRig) {
            SCOPED_TRACE(rc.name);
            VirtualCamera* v = cam(rc.name);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->priority, rc.priority);
            EXPECT_EQ(v->follow.get(), scene().find(rc.follows));
            const auto* confiner = v->object().get<ink::CameraConfiner>();
            EXPECT_EQ(confiner && confiner->boundingShape.get() == camCollider, rc.confined);
            EXPECT_EQ(v->object().get<ink::CameraNoise>() != nullptr, rc.shakes);
        }
        EXPECT_EQ(CamerasController::vcam1.get(), cam("CM vcam1"));
        EXPECT_EQ(CamerasController::vcamNoise.get(), cam("CM vcam1 Noise"));
        EXPECT_EQ(CamerasController::vcam1Group.get(), cam("CM vcam1 Group"));
        EXPECT_EQ(CamerasController::vcam1GroupNoise.get(), cam("CM vcam1 Group Noise"));
        ASSERT_NE(ink::CameraDirector::main(), nullptr);
        EXPECT_EQ(ink::CameraDirector::main()->liveCamera(), cam("CM vcam1"));
        EXPECT_EQ(ink::CameraDirector::main()->defaultBlend, 1.1f);

        // The view stays over the arena: the confining box ends where the
        // walls end.
        ink::Vec2 lo, hi;
        ASSERT_TRUE(cam("CM vcam1")->object().get<ink::CameraConfiner>()->bounds(lo, hi));
        const Object* left = scene().find("Wall Left");
        const Object* right = scene().find("Wall Right");
        ASSERT_TRUE(left && right);
        EXPECT_GE(lo.x, left->transform().position().x - 0.5f);
        EXPECT_LE(hi.x, right->transform().position().x + 0.5f);

        // Every kill's soul comes from the pool and ends itself.
        ink::Template* soul = asset<ink::Template>("Soul");
        ASSERT_NE(soul, nullptr);
        const auto& pooled = scene().findFirst<PoolObjects>()->templates;
        EXPECT_NE(std::find(pooled.begin(), pooled.end(), soul), pooled.end());
        EXPECT_NE(soul->root().get<Spirit>(), nullptr);
        EXPECT_EQ(log.errors(), 0u);
    }
    EXPECT_EQ(maps, 25);  // 24 campaign maps and the endless map
}

// On the shipped first map: the player's shake raises its noise camera over
// the follow camera for the asked time; the group framing and its shake
// take the screen and hand it back.
TEST_F(ShippedRig, ShakesAndGroupFramingReachTheScreenOnAShippedMap) {
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
    frames(2);
    ink::CameraDirector* director = ink::CameraDirector::main();
    Player* player = scene().findWithTag("Player")->get<Player>();
    ASSERT_TRUE(director && player);

    player->CameraShakeOn(0.5f);
    frames(1);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1 Noise"));
    seconds(0.6);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1"));
    EXPECT_EQ(cam("CM vcam1 Noise")->priority, 5);

    Object* other = scene().find("Spawners");
    CamerasController::SwitchToGroupTarget(other);
    frames(1);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1 Group"));
    CamerasController::Shake(1.0f);
    frames(1);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1 Group Noise"));
    seconds(1.1);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1 Group"));
    CamerasController::SwitchToPlayerTarget();
    frames(1);
    EXPECT_EQ(director->liveCamera(), cam("CM vcam1"));
}

}  // namespace
