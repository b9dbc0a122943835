// The shipped screens' panels against each other: each hangs on its own
// canvas, what is drawn on top takes the press, the pause panel is over
// every other panel of a map, and a panel that is up keeps the controls
// behind it from hearing the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/PanelChangeColorBlood.h"
#include "game/levels/UI.h"
#include "tests/support/SceneFixture.h"

namespace {

class Panels : public ink::test::SceneFixture {
protected:
    void SetUp() override { ink::RectTransform::fitCanvasToScreen(1920, 1080); }
    void TearDown() override { ink::Pointers::cancelAll(); }
    void load(const char* name) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(name, &error)) << error;
        frames(2);
    }
    static ink::Vec2 centreOf(const ink::Object& o) {
        return o.get<ink::RectTransform>()->canvasRect().center() * ink::RectTransform::canvasScale;
    }
    // A press and release where the object is drawn, as a finger gives it.
    static void tap(const ink::Object& o) {
        const ink::Vec2 p = centreOf(o);
        ink::Pointers::down({p, 0, {}});
        ink::Pointers::up({p, 0, {}});
    }
    static bool within(const ink::Object* o, const ink::Object& panel) {
        for (; o; o = o->parent())
            if (o == &panel) return true;
        return false;
    }
    int bloodPanels() {
        std::vector<PanelChangeColorBlood*> all;
        scene().findAll(all);
        return static_cast<int>(all.size());
    }
    // Every button under `root`, shown or not.
    static void buttonsUnder(ink::Object& root, std::vector<ink::Object*>& out) {
        if (root.get<ink::Button>() && root.activeInHierarchy()) out.push_back(&root);
        for (std::size_t i = 0; i < root.childCount(); ++i) buttonsUnder(*root.child(i), out);
    }
};

TEST_F(Panels, TheMenusBloodColourPanelHangsOnTheCanvasOverTheButtons) {
    load("Menu");
    ink::Object* canvas = scene().find("Canvas");
    ink::Object* intro = canvas->findChild("Intro");
    tap(*intro);
    frames(3);
    ASSERT_EQ(canvas->get<ink::Animator>()->currentStateName(), "Menu");
    ink::Object* main = canvas->findChild("Main Screen");
    tap(*main->findChild("Btn Blood Color"));
    frames(1);
    ASSERT_EQ(bloodPanels(), 1);
    std::vector<PanelChangeColorBlood*> all;
    scene().findAll(all);
    ink::Object& panel = all.front()->object();
    EXPECT_EQ(panel.parent(), canvas);

    // Every button of the screen behind is covered: pressing the colour
    // button again stacks nothing, Play goes nowhere.
    std::vector<ink::Object*> behind;
    buttonsUnder(*main, behind);
    ASSERT_FALSE(behind.empty());
    for (ink::Object* b : behind) {
        SCOPED_TRACE(b->path());
        EXPECT_TRUE(within(ink::Pointers::hitTest(centreOf(*b)), panel));
        tap(*b);
    }
    frames(2);
    EXPECT_EQ(bloodPanels(), 1);
    EXPECT_EQ(canvas->get<ink::Animator>()->currentStateName(), "Menu");
}

// Each panel a map shows over the fight, with the pause panel opened over
// it: the HUD's controls are covered by the panel, and the pause panel's
// buttons are on top of both.
TEST_F(Panels, InAMapThePauseIsOverEveryPanelAndEveryPanelCoversTheHud) {
    for (const char* map : {"map1", "Map Endless"}) {
        SCOPED_TRACE(map);
        load(map);
        ink::Object* ui = scene().find("UI");
        ASSERT_NE(ui, nullptr);
        std::vector<ink::Object*> hud;
        buttonsUnder(*ui->findChild("HUD"), hud);
        ASSERT_GE(hud.size(), 5u);
        ink::Object* pause = ui->findChild("PanelPause");
        std::vector<std::string> panels{"PanelLevelCompleted", "PanelGameOver", "PanelLevelUp/Window", "blood"};
        for (const std::string& name : panels) {
            SCOPED_TRACE(name);
            ink::Object* panel = nullptr;
            if (name == "blood") {
                ui->get<UI>()->ShowPanelChangeColorBlood();
                std::vector<PanelChangeColorBlood*> all;
                scene().findAll(all);
                ASSERT_EQ(all.size(), 1u);
                panel = &all.front()->object();
            } else {
                panel = ui->findPath(name);
            }
            ASSERT_NE(panel, nullptr);
            panel->setActive(true);
            for (ink::Object* b : hud) EXPECT_TRUE(within(ink::Pointers::hitTest(centreOf(*b)), *panel)) << b->path();

            pause->setActive(true);
            std::vector<ink::Object*> own;
            buttonsUnder(*pause, own);
            ASSERT_GE(own.size(), 4u);
            for (ink::Object* b : own) EXPECT_TRUE(within(ink::Pointers::hitTest(centreOf(*b)), *b)) << b->path();
            pause->setActive(false);
            name == "blood" ? scene().destroy(*panel) : panel->setActive(false);
            frames(1);
        }
    }
}

// The pause window holds its buttons with the same margin above the title
// as below the last button shown, on a campaign map (no End Run) as on the
// endless map (End Run last).
TEST_F(Panels, ThePauseWindowEndsUnderItsLastButton) {
    for (const char* map : {"map1", "Map Endless"}) {
        SCOPED_TRACE(map);
        load(map);
        ink::Object* pause = scene().find("UI")->findChild("PanelPause");
        ASSERT_NE(pause, nullptr);
        for (int open = 0; open < 2; ++open) {  // a second opening changes nothing
            pause->setActive(true);
            frames(2);
            ink::Object* window = pause->findChild("Buttons");
            const ink::Rect w = window->get<ink::RectTransform>()->canvasRect();
            float top = -1e9f, bottom = 1e9f;
            for (std::size_t i = 0; i < window->childCount(); ++i) {
                const ink::Object* c = window->child(i);
                if (!c->activeSelf()) continue;
                const ink::Rect r = c->get<ink::RectTransform>()->canvasRect();
                top = std::max(top, r.y + r.height);
                bottom = std::min(bottom, r.y);
            }
            EXPECT_NEAR(w.y + w.height - top, bottom - w.y, 1.0f) << "margins above and below, opening " << open;
            EXPECT_GT(bottom - w.y, 0.0f);
            pause->setActive(false);
            frames(1);
        }
    }
}

TEST_F(Panels, TheEndlessWaveBannerIsDrawnBeneathThePauseTitle) {
    load("Map Endless");
    ink::Object* banner = scene().find("Wave Announcement");
    ASSERT_NE(banner, nullptr);
    banner->findPath("NextWave/Label")->setActive(true);
    scene().find("UI")->findChild("PanelPause")->setActive(true);
    std::vector<std::string> order;
    ink::forEachInDrawOrder(scene(), [&](ink::Object& o) { order.push_back(o.path()); });
    const auto at = [&](const ink::Object* o) {
        return std::find(order.begin(), order.end(), o->path()) - order.begin();
    };
    const auto label = at(banner->findPath("NextWave/Label"));
    const auto title = at(scene().find("UI")->findPath("PanelPause/Buttons/Title"));
    ASSERT_LT(title, static_cast<long>(order.size()));
    ASSERT_LT(label, static_cast<long>(order.size()));
    EXPECT_LT(label, title);
}

}  // namespace

namespace {

// The moving of controls lays its instruction and its buttons over the
// map: none of them over the clock or over a control they move.
TEST_F(Panels, TheControlsLayoutsHintAndButtonsLeaveTheClockAndTheControlsClear) {
    load("map1");
    ink::Object* ui = scene().find("UI");
    ink::Object& mode = scene().instantiate(*engine().library().load<ink::Template>("UI/PanelControlsLayout"), ui);
    frames(2);
    const auto overlap = [](const ink::Rect& a, const ink::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    std::vector<ink::Object*> mine{mode.findChild("Hint")};
    buttonsUnder(mode, mine);
    std::vector<ink::Object*> fixed{ui->findChild("TimerObject")};
    buttonsUnder(*ui->findChild("HUD"), fixed);
    for (ink::Object* m : mine)
        for (ink::Object* f : fixed)
            EXPECT_FALSE(
                overlap(m->get<ink::RectTransform>()->canvasRect(), f->get<ink::RectTransform>()->canvasRect()))
                << m->path() << " covers " << f->path();
}

}  // namespace
