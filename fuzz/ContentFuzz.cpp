#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTargets.h"

namespace inkfuzz {

namespace {
// Enough frames for first runs, a physics step and the routines started in
// them.
constexpr int kFrames = 3;
}  // namespace

void contentInput(const std::uint8_t* data, std::size_t size) {
    ink::log::setQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ink::Data d;
    std::string error;
    if (!ink::Data::parseJson(text, d, error)) return;

    // A fresh engine per input: nothing one input loads or breaks may be
    // seen by the next, or a crash would not repeat from its input alone.
    ink::EngineConfig config;
    config.contentDir = INK_CONTENT_DIR;
    config.headless = true;
    config.seed = 1;
    ink::Engine engine(config);

    if (engine.loadSceneFromData(d, "Fuzz", &error)) engine.runFrames(kFrames);
    try {
        ink::AnimationClip::fromData(d, "fuzz.clip.json", engine.library());
    } catch (const ink::ContentError&) {
    }
    try {
        if (d.isObject() && d.find("base"))
            ink::AnimatorOverrideController::fromData(d, "fuzz.controller.json", engine.library());
        else
            ink::AnimatorController::fromData(d, "fuzz.controller.json", engine.library());
    } catch (const ink::ContentError&) {
    }
    try {
        ink::LoadContext ctx(engine.library(), "templates/Fuzz.json");
        auto prototype = ink::Template::fromData(d, "Fuzz", ctx);
        engine.scene().instantiate(prototype->root(), ink::Vec3{}, ink::Vec3{});
        engine.runFrames(kFrames);
        // The copies go before their prototype, as they do when the library
        // that owns a template outlives every scene.
        ink::Data empty;
        if (!ink::Data::parseJson(R"({"objects": []})", empty, error) ||
            !engine.loadSceneFromData(empty, "Empty", &error))
            std::abort();
    } catch (const ink::ContentError&) {
    }
}

}  // namespace inkfuzz
