// The local stand-in for an advertising network: ready only once started and
// only as often as its cap allows; its panel holds the game still, cannot be
// closed for its first seconds, and outlives the scene load that follows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/HouseAds.h"
#include "engine/platform/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Ground"}]})";

class HouseAdsTest : public test::SceneFixture {
protected:
    HouseAdsTest() {
        auto service = std::make_unique<HouseAds>();
        house_ = service.get();
        engine().addModule(std::make_unique<AdsModule>(std::move(service)));
        loadSceneJson(kScene);
    }
    HouseAds& house() { return *house_; }
    void started() { house().initialize(AdStart{}); }
    // Real seconds pass at the frames' pace (60 a second), paused or not.
    void realSeconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Object* shownPanel() {
        for (const auto& root : scene().roots())
            if (root->get<HouseAdPanel>()) return root.get();
        return nullptr;
    }
    Button& closeButton() { return *shownPanel()->findChild("Btn Close")->get<Button>(); }

private:
    HouseAds* house_ = nullptr;
};

TEST_F(HouseAdsTest, ReadyOnlyOnceStartedAndThenAtMostOncePerInterval) {
    EXPECT_EQ(house().options().minSecondsBetween, 90) << "the default cap";
    EXPECT_FALSE(house().isLoaded(AdKind::Video)) << "not started";
    house().show(AdKind::Video);
    EXPECT_FALSE(house().showing());
    started();
    EXPECT_TRUE(house().isLoaded(AdKind::Video));
    EXPECT_TRUE(house().isLoaded(AdKind::Interstitial));
    house().show(AdKind::Interstitial);
    ASSERT_TRUE(house().showing());
    EXPECT_FALSE(house().isLoaded(AdKind::Video)) << "one at a time";
    realSeconds(3.05);
    house().close();
    ASSERT_FALSE(house().showing());
    // From the start of one panel to the next being ready.
    const struct {
        double after;  // real seconds since the last panel started
        bool ready;
    } steps[] = {{10, false}, {89.9, false}, {90.05, true}};
    double now = 3.05;
    for (const auto& s : steps) {
        realSeconds(s.after - now);
        now = s.after;
        EXPECT_EQ(house().isLoaded(AdKind::Video), s.ready) << s.after;
    }
    house().show(AdKind::Video);
    EXPECT_EQ(house().shownCount(), 2);
}

TEST_F(HouseAdsTest, ThePanelHoldsTheGameStillAndClosesOnlyAfterItsFirstSeconds) {
    started();
    house().show(AdKind::Video);
    ASSERT_NE(shownPanel(), nullptr);
    const double gameTime = clock().time();
    realSeconds(1);
    EXPECT_TRUE(clock().paused());
    EXPECT_EQ(clock().time(), gameTime) << "no game time passes behind the panel";
    EXPECT_FALSE(closeButton().interactable);
    closeButton().click();
    EXPECT_TRUE(house().showing()) << "not closable in its first 3 s";
    realSeconds(2.05);
    EXPECT_TRUE(closeButton().interactable);
    closeButton().click();
    frames(1);
    EXPECT_FALSE(house().showing());
    EXPECT_EQ(shownPanel(), nullptr);
    EXPECT_FALSE(clock().paused());
    frames(6);
    EXPECT_GT(clock().time(), gameTime);
}

// The close button says how long until it works, and the back key closes
// the panel once it may, not before.
TEST_F(HouseAdsTest, TheCloseButtonCountsDownAndTheBackKeyClosesOnceItMay) {
    started();
    house().show(AdKind::Video);
    ASSERT_NE(shownPanel(), nullptr);
    const auto label = [&] { return shownPanel()->findChild("Btn Close")->getInChildren<Text>(true)->text; };
    EXPECT_EQ(label(), "Close (3)");
    realSeconds(1.05);
    EXPECT_EQ(label(), "Close (2)");
    Input::press(Key::Escape);
    frames(1);
    Input::release(Key::Escape);
    EXPECT_TRUE(house().showing()) << "the back key waits as the button does";
    realSeconds(2);
    EXPECT_EQ(label(), "Close");
    EXPECT_TRUE(closeButton().interactable);
    Input::press(Key::Escape);
    frames(2);
    EXPECT_FALSE(house().showing());
    EXPECT_EQ(shownPanel(), nullptr);
}

// The menus ask for an advertisement and load the next scene in the same
// frame: the panel must be in that scene, still holding it.
TEST_F(HouseAdsTest, ThePanelIsPutBackIntoTheSceneLoadedUnderIt) {
    started();
    house().show(AdKind::Video);
    realSeconds(1);
    loadSceneJson(R"({"objects": [{"name": "Next"}]})", "Next");
    ASSERT_NE(shownPanel(), nullptr);
    EXPECT_EQ(shownPanel()->name(), "HouseTips(Clone)");
    EXPECT_TRUE(clock().paused());
    EXPECT_FALSE(closeButton().interactable) << "the wait goes on from where it was";
    realSeconds(2.05);
    closeButton().click();
    frames(1);
    EXPECT_EQ(shownPanel(), nullptr);
    EXPECT_FALSE(clock().paused());
}

TEST_F(HouseAdsTest, PanelsTakeTurnsAndAMissingOneShowsNothingWithAnError) {
    HouseAdsOptions options;
    options.minSecondsBetween = 0;
    options.closableAfter = 0;
    options.panels = {"Ads/HouseTips", "Ads/HouseEndless", "Ads/Nowhere"};
    house().configure(options);
    started();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        house().show(AdKind::Video);
        Object* panel = shownPanel();
        shown.push_back(panel ? panel->name() : "(none)");
        EXPECT_EQ(clock().paused(), panel != nullptr);
        house().close();
        frames(1);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"HouseTips(Clone)", "HouseEndless(Clone)", "(none)", "HouseTips(Clone)"}));
    EXPECT_TRUE(log.contains("the house panel Ads/Nowhere cannot be shown"));
}

}  // namespace
}  // namespace ink
