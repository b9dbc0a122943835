// The game's side of advertising: the service starts only once the consent
// question has an answer, personalised only on a yes; ShowAds asks for a
// video before an interstitial and starts the count again; from a result
// panel the house panel covers the scene that loads next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "game/levels/Advertising.h"
#include "game/levels/LevelCompleted.h"
#include "tests/support/SceneFixture.h"

namespace {

// Says what it was asked, in order, and is ready as told.
class ScriptedAds : public ink::AdService {
public:
    // Both flags are set by the tests; nothing the service is asked to do changes them.
    bool videoReady = false;
    bool interstitialReady = false;
    std::vector<std::string> calls;

    void disableLocationCheck() override { calls.push_back("no location check"); }
    void initialize(const ink::AdStart& s) override {
        // Puts the key and the consent choice into one string, so that comparing the list of calls
        // checks both.
        calls.push_back("start " + s.appKey + (s.personalised ? " personalised" : ""));
        started_ = true;
    }
    // True only once initialize has been called, so the game's code sees a service that was never
    // started until it starts it.
    bool initialized() const override { return started_; }
    bool isLoaded(ink::AdKind k) const override { return k == ink::AdKind::Video ? videoReady : interstitialReady; }
    void show(ink::AdKind k) override { calls.push_back(std::string("show ") + name(k)); }
    void setAutoCache(ink::AdKind k, bool on) override {
        calls.push_back(std::string("auto ") + name(k) + (on ? " on" : " off"));
    }
    void cache(ink::AdKind k) override { calls.push_back(std::string("cache ") + name(k)); }
    // Fixed, because show only notes the request and opens nothing.
    bool showing() const override { return false; }

private:
    static const char* name(ink::AdKind k) { return k == ink::AdKind::Video ? "video" : "interstitial"; }
    bool started_ = false;
};

constexpr const char* kStarter = R"({"objects": [{"name": "Advertising",
  "components": [{"type": "Advertising", "appKey": "key-1", "houseAdInterval": 45, "houseAdClosableAfter": 2}]}]})";

class AdvertisingTest : public ink::test::SceneFixture {
protected:
    template <class S>
    S& attach(std::unique_ptr<S> service) {
        // The reference is taken before the pointer moves into the module. The object itself stays
        // where it is, so the reference holds as long as the engine keeps the module.
        S& s = *service;
        engine().addModule(std::make_unique<ink::AdsModule>(std::move(service)));
        return s;
    }
    void startWithConsent(int consent) {
        // The answer has to be stored before the scene loads, so that it is there when the starter
        // component runs in the first frame.
        ink::settings().setInt("result_gdpr", consent);
        loadSceneJson(kStarter);
        frames(1);
    }
};

TEST(Advertising, StartsOnlyAfterTheConsentAnswerAndPersonalisedOnlyOnAYes) {
    // The stored answer is 0 for none yet, 1 for yes and 2 for no. A no still starts the service,
    // only without personalisation.
    const struct {
        int consent;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {}},
        {1, {"no location check", "start key-1 personalised"}},
        {2, {"no location check", "start key-1"}},
    };
    ink::log::setQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.consent);
        // Each case gets an engine and a service of its own, so a service started in one case
        // cannot pass for started in the next.
        ink::Engine engine(ink::test::testConfig());
        auto service = std::make_unique<ScriptedAds>();
        ScriptedAds& ads = *service;
        engine.addModule(std::make_unique<ink::AdsModule>(std::move(service)));
        ink::settings().setInt("result_gdpr", c.consent);
        // loadScene answers with the error text, so an empty string means the scene was loaded.
        ASSERT_EQ(ink::test::loadScene(engine, kStarter), "");
        engine.runFrames(1);
        EXPECT_EQ(ads.calls, c.calls);
        // Drops the calls made at the start, so that whatever is listed afterwards comes from
        // ShowAds.
        ads.calls.clear();
        ads.videoReady = true;
        // Any number but 0 would do; it lets the check below see that the count was really set
        // back.
        Advertising::countSession = 3;
        Advertising::ShowAds();
        EXPECT_EQ(Advertising::countSession, 0) << "the count starts again either way";
        if (c.consent == 0) {
            EXPECT_TRUE(ads.calls.empty()) << "nothing before the answer";
        }
    }
}

TEST_F(AdvertisingTest, ShowAdsAsksForAVideoBeforeAnInterstitialThenPreloadsAVideo) {
    const struct {
        bool video, interstitial;
        const char* shown;
    } cases[] = {
        {true, true, "show video"},
        {true, false, "show video"},
        {false, true, "show interstitial"},
        {false, false, "show video"},  // asked anyway: the network shows nothing if none is ready
    };
    auto& ads = attach(std::make_unique<ScriptedAds>());
    startWithConsent(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The service is started once for all cases, so the list is cleared each time, and the
        // first time this also removes the calls of the start.
        ads.calls.clear();
        ads.videoReady = c.video;
        ads.interstitialReady = c.interstitial;
        Advertising::ShowAds();
        // The last two calls are the same whatever was shown: automatic loading of videos is
        // switched off first, and then one video is asked for.
        EXPECT_EQ(ads.calls, (std::vector<std::string>{c.shown, "auto video off", "cache video"}));
    }
}

TEST_F(AdvertisingTest, TheStarterHandsItsSettingsToTheHousePanelsAndADeclinedConsentStillGetsThem) {
    // Uses the real house panels instead of the scripted service, to check what they receive from
    // the starter's fields.
    auto& house = attach(std::make_unique<ink::HouseAds>());
    startWithConsent(2);
    ASSERT_TRUE(house.initialized());
    EXPECT_TRUE(house.locationCheckDisabled());
    EXPECT_FALSE(house.started().personalised);
    EXPECT_EQ(house.started().appKey, "key-1");
    // The 45 and the 2 below are houseAdInterval and houseAdClosableAfter from kStarter.
    EXPECT_EQ(house.options().minSecondsBetween, 45);
    EXPECT_EQ(house.options().closableAfter, 2);
    Advertising::ShowAds();
    EXPECT_TRUE(house.showing()) << "a house panel, which is never personalised";
}

// The level-completed panel's way back to the map list asks for one and
// loads the menu in the same frame: the panel is in the menu, the menu
// waits behind it.
TEST_F(AdvertisingTest, AResultPanelsAdvertCoversTheMenuThatLoadsUnderIt) {
    auto& house = attach(std::make_unique<ink::HouseAds>());
    startWithConsent(1);
    std::string error;
    // This replaces the scene that held the starter. The service belongs to the engine's module,
    // so it is still running in the map.
    ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
    frames(2);
    Advertising::countSession = 1;
    ink::Object* panel = nullptr;
    std::vector<LevelCompleted*> found;
    // The result panel is not on screen while the level is being played, so the search has to take
    // in inactive objects.
    scene().findAll(found, /*includeInactive=*/true);
    ASSERT_FALSE(found.empty());
    found.front()->LoadMaps();
    frames(1);
    ASSERT_EQ(scene().name(), "Menu");
    ASSERT_TRUE(house.showing());
    // The advert is a root object of the menu scene and is recognised by its component, not by its
    // name.
    for (const auto& root : scene().roots())
        if (root->get<ink::HouseAdPanel>()) panel = root.get();
    ASSERT_NE(panel, nullptr);
    // The menu's clock stands still as long as the advert covers it, and the checks at the end
    // expect it to run again after closing.
    EXPECT_TRUE(clock().paused());
    // At 60 frames a second these 183 frames are just over 3 seconds, longer than the 2 seconds
    // kStarter sets before the panel may be closed. They pass while the clock is paused.
    frames(3 * 60 + 3);
    panel->findChild("Btn Close")->get<ink::Button>()->click();
    frames(1);
    EXPECT_FALSE(house.showing());
    EXPECT_FALSE(clock().paused());
}

}  // namespace
