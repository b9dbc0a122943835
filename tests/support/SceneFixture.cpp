/*
 * Builds the engine a test drives and puts scenes into it. JSON text is parsed to Data and then
 * handed to the engine; the first step that fails ends the load with a message, which
 * loadSceneJson() turns into a test failure.
 */
#include "tests/support/SceneFixture.h"

#include "engine/content/Data.h"
#include "engine/platform/SystemLanguage.h"

namespace ink::test {

EngineConfig testConfig(std::string contentDir) {
    EngineConfig c;
    c.contentDir = std::move(contentDir);
    c.seed = 12345;
    c.headless = true;
    return c;
}

std::string loadScene(Engine& engine, const std::string& json, const std::string& name) {
    Data d;
    std::string error;
    // An empty result means success to the callers, so a failure that comes without a message gets
    // a fallback text.
    if (!Data::parseJson(json, d, error)) return error.empty() ? "not JSON" : error;
    if (!engine.loadSceneFromData(d, name, &error)) return error.empty() ? "the scene did not load" : error;
    return {};
}

SceneFixture::SceneFixture(std::string contentDir, bool dev) {
    log::setQuiet(true);
    EngineConfig config = testConfig(std::move(contentDir));
    config.dev = dev;
    engine_ = std::make_unique<Engine>(config);
    // Shipped labels read the same on every machine; a test of the other
    // language says so.
    overrideSystemLanguage("en");
}

// The engine is destroyed here, while the log member still exists.
SceneFixture::~SceneFixture() { engine_.reset(); }

void SceneFixture::loadSceneJson(const std::string& json, const std::string& name) {
    const std::string error = loadScene(*engine_, json, name);
    // A fatal assertion leaves only this helper; the calling test goes on unless it checks for the
    // failure.
    ASSERT_TRUE(error.empty()) << error;
}

void SceneFixture::loadMapWithoutSpawners(const std::string& name) {
    std::string error;
    ASSERT_TRUE(engine_->loadSceneNow(name, &error)) << error;
    Object* spawners = engine_->scene().find("Spawners");
    ASSERT_NE(spawners, nullptr) << name << " has no \"Spawners\"";
    spawners->setActive(false);
}

}  // namespace ink::test
