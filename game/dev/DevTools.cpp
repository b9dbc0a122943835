/*
 * Adds lines on physics, pools and the live camera to the developer overlay, and places a text
 * object on the interface of scenes that hold a Map. addDevTools() hands the overlay three
 * functions, each of which appends one line to the list it is given, and hands the engine a module
 * whose sceneLoaded() does the placing. The line functions only read the running game and keep
 * nothing between calls. The module has to be added before a scene loads to be told of it.
 */
#include "game/dev/DevTools.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/CameraDirector.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DevOverlay.h"
#include "game/core/PoolObjects.h"
#include "game/levels/Map.h"

namespace {

void physicsLines(std::vector<std::string>& out) {
    const ink::PhysicsWorld* world = ink::PhysicsWorld::find();
    if (!world) {
        out.emplace_back("no physics world");
        return;
    }
    const ink::PhysicsWorld::StepFigures f = world->stepFigures();
    char buf[128];
    std::snprintf(buf, sizeof buf, "bodies %zu (awake %zu)   contacts %zu   joints %zu", world->bodyCount(),
                  f.awakeBodies, f.touchingContacts, world->jointCount());
    out.emplace_back(buf);
}

void poolLines(std::vector<std::string>& out) {
    std::size_t copies = 0;
    std::size_t busy = 0;
    for (const auto& list : PoolObjects::poolInstances) {
        if (!list) continue;
        // Free copies count here as well. Those in use are told by the active flag, the same mark
        // take() goes by, so 8 copies with 3 active read as "copies 8   in use 3".
        copies += list->size();
        for (const auto& copy : *list)
            if (const ink::Object* o = copy.get(); o && o->activeSelf()) ++busy;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "pools %zu   copies %zu   in use %zu", PoolObjects::poolInstances.size(), copies,
                  busy);
    out.emplace_back(buf);
}

void cameraLine(std::vector<std::string>& out) {
    // Looked up when the readout is rebuilt, a few times a second.
    const auto* director = ink::scene().findFirst<ink::CameraDirector>();
    // Without a director, or with one that has no live camera, the line still appears and says so.
    const ink::VirtualCamera* live = director ? director->liveCamera() : nullptr;
    out.push_back("camera " + (live ? live->object().name() : std::string("(none live)")));
}

// Puts the level readout on each map's interface as the map loads, so that
// the maps themselves carry nothing of the developer's.
class DevTextPlacer final : public ink::EngineModule {
public:
    void sceneLoaded(ink::Scene& scene) override {
        // Scenes without a Map, such as menus, are passed over silently; a map without the canvas
        // is logged as an error.
        if (!scene.findFirst<Map>()) return;
        ink::Object* ui = scene.find(kCanvas);
        if (!ui) {
            ink::log::error(std::string("dev: the map has no '") + kCanvas + "' for the level readout");
            return;
        }
        if (const auto* tpl = ink::library().load<ink::Template>(kTemplate))
            scene.instantiate(*tpl, ui).setName(kObjectName);
    }

private:
    static constexpr const char* kCanvas = "UI";
    static constexpr const char* kTemplate = "Levels/DevText";
    static constexpr const char* kObjectName = "Dev Text";
};

}  // namespace

void addDevTools(ink::Engine& engine, bool levelReadout) {
    if (!engine.config().dev) return;
    // The overlay is the program's one (DevOverlay::install), so its lines
    // are added once for the program, whichever engine asks.
    static bool linesAdded = false;
    ink::DevOverlay& overlay = ink::DevOverlay::install();
    if (!linesAdded) {
        linesAdded = true;
        overlay.addLines(&physicsLines);
        overlay.addLines(&poolLines);
        overlay.addLines(&cameraLine);
    }
    // This stays outside the linesAdded guard: a module belongs to one engine, so each engine that
    // asks gets its own placer.
    if (levelReadout) engine.addModule(std::make_unique<DevTextPlacer>());
}
