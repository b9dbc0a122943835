// Every shipped screen, in every language, at a tablet's, a common phone's
// and a long phone's shape: no label's drawn text leaves its box or the
// screen. The text is laid out as the label draws it and measured in the
// game's font.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/MainMenu.h"
#include "game/levels/ManagerPanelMaps.h"
#include "game/levels/UI.h"
#include "tests/support/SceneFixture.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
// Phones held sideways: the common shape, a long one and a long one of few
// pixels.
constexpr Shape kShapes[] = {{"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"20:9", 1600, 720}};

// Half a pixel of rounding on each side, as the painter places letters on
// whole pixels.
constexpr float kSlack = 1.5f;

class ScreensFit : public ink::test::SceneFixture {
protected:
    void TearDown() override { ink::RectTransform::fitCanvasToScreen(1920, 1080); }

    void load(const char* name) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(name, &error)) << error;
        frames(3);
    }
    ink::Object& find(const char* path) {
        ink::Object* o = scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void show(ink::Object& o) {
        o.setActive(true);
        frames(3);
    }
    void menuScreen(const char* trigger) {
        find("Menu").get<MainMenu>()->ChangeState(trigger);
        frames(40);
    }

    // Every label drawn now: its text's lines inside its box, and, for a box
    // on the screen, inside the screen.
    void check(const std::string& where) {
        const float scale = ink::RectTransform::canvasScale;
        const ink::Vec2 screen = ink::RectTransform::canvasSize * scale;
        std::vector<ink::Text*> labels;
        scene().findAll(labels);
        for (ink::Text* t : labels) {
            const std::string shown = t->shown();
            if (shown.empty() || !t->isActiveAndEnabled()) continue;
            const ink::RectTransform* rt = t->object().get<ink::RectTransform>();
            if (!rt) continue;
            const ink::Rect r = rt->canvasRect();
            const ink::Vec2 box{r.width * scale, r.height * scale};
            const float left = r.x * scale, bottom = r.y * scale;
            if (left > screen.x || left + box.x < 0 || bottom > screen.y || bottom + box.y < 0)
                continue;  // off the screen
            ++checked;
            const ink::TextLayout& laid = t->layout(box, scale);
            const float px = laid.pixelHeight;
            float widest = 0;
            for (const std::string& line : laid.lines) widest = std::max(widest, ink::Text::measure(line, px));
            const float tall = static_cast<float>(laid.lines.size() - 1) * px * ink::Text::kLineSpacing +
                               ink::text_metrics::lineHeight(px);
            // Where the painter puts the block: across by the alignment,
            // centred up and down.
            const float x0 = t->alignment == ink::Text::Align::Left    ? left
                             : t->alignment == ink::Text::Align::Right ? left + box.x - widest
                                                                       : left + (box.x - widest) / 2;
            const float y0 = bottom + (box.y - tall) / 2;
            std::ostringstream what;
            what << where << ": '" << t->object().path() << "' \"" << shown << "\" (" << laid.lines.size()
                 << " lines at " << px << " px) is " << widest << " x " << tall << " in a box of " << box.x << " x "
                 << box.y;
            EXPECT_LE(widest, box.x + kSlack) << what.str() << ": wider than its box";
            EXPECT_LE(tall, box.y + kSlack) << what.str() << ": taller than its box";
            EXPECT_GE(x0, -kSlack) << what.str() << ": off the screen's left edge";
            EXPECT_LE(x0 + widest, screen.x + kSlack) << what.str() << ": off the screen's right edge";
            EXPECT_GE(y0, -kSlack) << what.str() << ": off the screen's bottom";
            EXPECT_LE(y0 + tall, screen.y + kSlack) << what.str() << ": off the screen's top";
        }
    }

    // Lines of one paragraph, each a label of its own that shrinks to fit,
    // are read together: one of them drawn smaller than the rest looks like
    // a fault, so each must fit at the paragraph's size.
    void expectOneSize(const std::string& where, std::initializer_list<const char*> keys) {
        const float scale = ink::RectTransform::canvasScale;
        std::vector<ink::Text*> labels;
        scene().findAll(labels);
        float first = 0;
        for (const char* key : keys)
            for (ink::Text* t : labels) {
                if (t->key != key) continue;
                const ink::Rect r = t->object().get<ink::RectTransform>()->canvasRect();
                const float px = t->layout({r.width * scale, r.height * scale}, scale).pixelHeight;
                if (first == 0) first = px;
                EXPECT_FLOAT_EQ(px, first) << where << ": \"" << t->shown() << "\" is drawn at another size";
            }
        EXPECT_GT(first, 0) << where << ": no paragraph";
    }

    int checked = 0;

    // Each screen of the game, brought up as a player reaches it, and
    // checked.
    void walk(const std::string& at) {
        load("GDPR");
        check(at + " consent");
        expectOneSize(at + " consent", {"consent.why", "consent.identifier", "consent.ask", "consent.same"});
        load("Splash");
        check(at + " splash");

        load("Menu");
        check(at + " intro");
        for (const char* screen : {"Menu", "Maps", "Shop"}) {
            menuScreen(screen);
            check(at + " menu screen " + screen);
        }
        menuScreen("Maps");
        ManagerPanelMaps* list = ManagerPanelMaps::instance.get();
        ASSERT_NE(list, nullptr);
        for (int page = 1; page <= 2; ++page) {
            list->OnButtonNext(0);
            frames(90);
            check(at + " map list page " + std::to_string(page + 1));
        }
        show(find("Canvas").findChild("PanelSettings") ? *find("Canvas").findChild("PanelSettings") : find("Canvas"));
        check(at + " menu settings");
        find("Canvas").findChild("PanelSettings")->setActive(false);
        find("Menu").get<MainMenu>()->OpenPanelChangeColorBlood();
        frames(3);
        check(at + " blood colour");
        show(*find("Canvas").findChild("PanelLoading"));
        check(at + " loading");
        for (const char* ad : {"Ads/HouseTips", "Ads/HouseEndless"}) {
            ink::Object& panel = scene().instantiate(*engine().library().load<ink::Template>(ad));
            frames(2);
            check(at + " " + ad);
            scene().destroy(panel);
            frames(1);
        }

        for (const char* map : {"map1", "map8 Boss", "Map Endless"}) {
            const std::string m = at + " " + map;
            load(map);
            check(m + " hud");
            ink::Object& ui = find("UI");
            frames(60);
            check(m + " playing");
            ink::Object* pause = ui.findChild("PanelPause");
            show(*pause);
            check(m + " pause");
            show(*pause->findChild("PanelSettings"));
            check(m + " pause settings");
            pause->findChild("PanelSettings")->setActive(false);
            pause->setActive(false);
            frames(20);
            for (const char* panel : {"PanelGameOver", "PanelLevelCompleted"}) {
                show(*ui.findChild(panel));
                frames(120);
                check(m + " " + panel);
                ui.findChild(panel)->setActive(false);
            }
            UpgradeSystem* levelUp = UpgradeSystem::instance.get();
            ASSERT_NE(levelUp, nullptr);
            levelUp->startRoutine(levelUp->ShowLevelUp(6));
            seconds(2);
            check(m + " level up");
            if (ink::Object* over = scene().find("PanelEndlessLevelOver"); over || std::string(map) == "Map Endless") {
                ink::Object* o = over ? over : nullptr;
                for (const auto& root : scene().roots())
                    if (root->name() == "PanelEndlessLevelOver") o = root.get();
                ASSERT_NE(o, nullptr);
                show(*o);
                frames(120);
                check(m + " endless over");
            }
        }
    }
};

TEST_F(ScreensFit, EveryLabelOfEveryScreenStaysInItsBoxAndOnTheScreen) {
    for (const std::string& language : ink::strings::languages())
        for (const Shape& shape : kShapes) {
            ink::RectTransform::fitCanvasToScreen(shape.width, shape.height);
            ASSERT_TRUE(ink::strings::setLanguage(language, /*remember=*/false));
            const int before = checked;
            walk(language + " " + shape.name);
            // A walk that reached its screens read a good many labels.
            EXPECT_GT(checked - before, 500) << language << " " << shape.name;
        }
}

}  // namespace
