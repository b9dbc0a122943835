#include "tests/support/SceneFixture.h"

#include "engine/content/Data.h"

namespace ink::test {

EngineConfig testConfig(std::string contentDir) {
    EngineConfig c;
    c.contentDir = std::move(contentDir);
    c.seed = 12345;
    c.headless = true;
    return c;
}

SceneFixture::SceneFixture(std::string contentDir, bool dev) {
    log::setQuiet(true);
    EngineConfig config = testConfig(std::move(contentDir));
    config.dev = dev;
    engine_ = std::make_unique<Engine>(config);
}

SceneFixture::~SceneFixture() { engine_.reset(); }

void SceneFixture::loadSceneJson(const std::string& json) {
    Data d;
    std::string error;
    ASSERT_TRUE(Data::parseJson(json, d, error)) << error;
    ASSERT_TRUE(engine_->loadSceneFromData(d, "Test", &error)) << error;
}

}  // namespace ink::test
