// The blood-colour panel: its buttons, the slow-down while it is open and
// what closing gives back, recolouring the blood templates, and colour sets
// that cannot fill two ends of a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/PoolObjects.h"
#include "game/effects/Blood.h"
#include "game/effects/ColorBloodHolder.h"
#include "game/effects/PanelChangeColorBlood.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Color;
using ink::Object;
using ink::Template;

// The two colours of the Pair set in the test content; red also stands for a range nobody has
// coloured yet.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class ColourPanel : public ink::test::SceneFixture {
protected:
    // The shipped panel, opened under an overlay as the HUD does.
    PanelChangeColorBlood& open(bool newScene = true) {
        // A test that has already set up its scene passes false, so that the panel opens into that
        // scene instead of replacing it.
        if (newScene) loadSceneJson(R"({"objects": [{"name": "Overlay"}]})");
        Template* t = engine().library().load<Template>("UI/PanelChangeColorBlood");
        EXPECT_NE(t, nullptr);
        Object& copy = scene().instantiate(*t, scene().find("Overlay"));
        panel = copy.get<PanelChangeColorBlood>();
        frames(1);  // first run: buttons and the slow-down
        return *panel;
    }
    // The buttons come in the order of the colour sets they were made for, so tests use a set's
    // index to pick its button when every set is offered.
    std::vector<ink::Button*> buttons() const {
        std::vector<ink::Button*> out;
        panel->btnGroup->getAllInChildren(out);
        return out;
    }
    // Hands out the template's own system, not a copy: what is written here stays after the scene
    // is gone and goes into every later copy.
    static ink::ParticleSystem& system(Template* t) { return *t->root().get<ink::ParticleSystem>(); }

    // The object belongs to the scene and destroys itself after closing, so tests take a reference
    // or copy its lists before they click and let frames run.
    PanelChangeColorBlood* panel = nullptr;
};

TEST_F(ColourPanel, OneButtonPerSetWithItsFirstColour) {
    PanelChangeColorBlood& p = open();
    ASSERT_NE(p.colorBlood, nullptr);
    const auto& sets = p.colorBlood->colorSets;
    // Later tests click buttons up to index 2, so the shipped data needs at least three sets.
    ASSERT_GE(sets.size(), 3u);
    const auto made = buttons();
    ASSERT_EQ(made.size(), sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Every shipped set must be offerable; a skipped one would shift the buttons against the
        // sets and break the pairing by index.
        EXPECT_TRUE(sets[i].offerable()) << sets[i].name;
        const Object* swatch = made[i]->object().child(1);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->get<ink::Image>()->color, sets[i].colors.front()) << sets[i].name;
    }
}

TEST_F(ColourPanel, TimeCrawlsWhileOpenAndComesBackOnChoosing) {
    PanelChangeColorBlood& p = open();
    EXPECT_FLOAT_EQ(p.originTimeScale, 1);
    // Both values are what the clock had before opening. The panel multiplies each by 0.02: the
    // pace goes from 1 to 0.02 and the fixed step from 0.02 to 0.0004.
    EXPECT_FLOAT_EQ(p.originFixedDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.02f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.0004f);
    frames(30);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.02f) << "until a colour is chosen";

    // Taken before the click, since the panel cannot be asked about itself once it is destroyed.
    const ink::Ref<Object> panelObject(p.object());
    buttons()[1]->click();
    // Closing has two steps: the click hides the panel and gives time back at once, and the object
    // itself goes with the next frame.
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
    frames(1);
    EXPECT_FALSE(panelObject) << "the panel destroys itself";
}

TEST_F(ColourPanel, ClosingNeverLeavesTimeWrongWhenOthersChangeIt) {
    // Slow motion running when the panel opens, ending while it is open:
    // the panel must not bring the slowed pace back when it closes.
    loadSceneJson(R"({"objects": [{"name": "Overlay"}]})");
    // Opening at half pace makes the panel's own pace 0.5 × 0.02 = 0.01.
    const auto slowMotion = clock().requestTime(0.5f, 0.01f);
    PanelChangeColorBlood& p = open(/*newScene=*/false);
    EXPECT_FLOAT_EQ(p.originTimeScale, 0.5f);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.01f);
    clock().releaseRequest(slowMotion);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.01f) << "the panel's own request still holds";
    // The pause opens over the panel; a choice must not start time again.
    clock().holdPause();
    // The choice lets go of the panel's request, but the pause outranks requests and time stays at
    // 0.
    buttons()[0]->click();
    EXPECT_FLOAT_EQ(clock().timeScale(), 0);
    clock().releasePause();
    // Normal pace, not the 0.5 kept in originTimeScale: closing withdraws the panel's request
    // instead of writing the remembered value back.
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
}

TEST_F(ColourPanel, ClosedWithoutAChoiceItRestoresTimeAndGoes) {
    PanelChangeColorBlood& p = open();
    Template* burst = engine().library().load<Template>("Effects/Blood/BloodBurst1");
    // A copy by value; a reference would follow the template and make the comparison below
    // meaningless.
    const ink::ColorRange before = system(burst).startColor;
    const ink::Ref<Object> panelObject(p.object());
    // Hiding the panel from outside is enough to restore time, without any button being involved.
    p.object().setActive(false);
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
    frames(1);
    EXPECT_FALSE(panelObject);
    EXPECT_EQ(system(burst).startColor, before);

    // Still open when the scene goes: it goes with it, and time with it.
    open();
    // Replaces the scene under an open panel, so time must be restored by the panel's removal
    // alone.
    loadSceneJson(R"({"objects": []})");
    frames(1);
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
}

TEST_F(ColourPanel, ChoiceRecoloursEveryBloodTemplateFromTheSet) {
    PanelChangeColorBlood& p = open();
    ASSERT_GE(p.bloods.size(), 2u);
    // A copy made before the choice keeps its colours.
    Object& earlier = scene().instantiate(*p.bloods[0], ink::Vec3{}, ink::Vec3{});
    const ink::ColorRange earlierRange = earlier.get<ink::ParticleSystem>()->startColor;

    const int index = 2;
    const auto& set = p.colorBlood->colorSets[index].colors;
    // Copied out of the panel, which closes on the click, so the loops below do not depend on it.
    const std::vector<Template*> bloods = p.bloods;
    std::vector<ink::ColorRange::Mode> modes;
    // The modes are noted beforehand because the choice may replace only the two colours and not
    // how the range is used.
    for (Template* t : bloods) modes.push_back(system(t).startColor.mode);
    buttons()[index]->click();

    for (std::size_t k = 0; k < bloods.size(); ++k) {
        const ink::ColorRange& r = system(bloods[k]).startColor;
        EXPECT_EQ(r.mode, modes[k]) << "the mode is left as it was";
        // Each template gets two different colours, both of them members of the chosen set, in no
        // promised order.
        EXPECT_NE(r.min, r.max) << bloods[k]->path();
        EXPECT_NE(std::find(set.begin(), set.end(), r.min), set.end());
        EXPECT_NE(std::find(set.begin(), set.end(), r.max), set.end());
    }
    EXPECT_EQ(earlier.get<ink::ParticleSystem>()->startColor, earlierRange);
    // Copies take their colours from the template when they are made: this one has the new range,
    // while the one made before the click still has the old.
    Object& later = scene().instantiate(*bloods[0], ink::Vec3{}, ink::Vec3{});
    EXPECT_EQ(later.get<ink::ParticleSystem>()->startColor, system(bloods[0]).startColor);
}

// The choice outlives the run: it is stored, and the next scene's blood
// takes its colours from it; an index the sets no longer hold changes nothing.
TEST_F(ColourPanel, TheChoiceIsStoredAndTheNextScenesBloodWearsIt) {
    PanelChangeColorBlood& p = open();
    const std::vector<Template*> bloods = p.bloods;
    const ColorBloodHolder* holder = p.colorBlood;
    const int index = 1;
    buttons()[index]->click();
    // The fallback of -1 is no valid index, so the check cannot pass when nothing was stored.
    EXPECT_EQ(ink::settings().getInt(PanelChangeColorBlood::kStoredSetKey, -1), index);

    // Both ends are the same, a range that a set with two different colours never produces, so an
    // untouched template is easy to recognize.
    const ink::ColorRange untouched{ink::ColorRange::Mode::TwoColors, kRed, kRed};
    const auto reload = [&] {
        // The templates outlive the scene and still wear the colours of the click. Wiping them
        // first means that any colour found later was put there from the stored index.
        for (Template* t : bloods) system(t).startColor = untouched;
        // There is no panel in this scene, so the recolouring has to come from the Blood service.
        loadSceneJson(R"({"objects": [{"template": "Effects/Blood"}]})");
        frames(1);
    };
    reload();
    const auto& set = holder->colorSets[index].colors;
    for (Template* t : bloods) {
        const ink::ColorRange& r = system(t).startColor;
        EXPECT_NE(std::find(set.begin(), set.end(), r.min), set.end()) << t->path();
        EXPECT_NE(std::find(set.begin(), set.end(), r.max), set.end()) << t->path();
    }

    // Beyond the end of the sets, as when sets were removed after a choice; the templates keep
    // their colours and no error is logged.
    ink::settings().setInt(PanelChangeColorBlood::kStoredSetKey, 99);
    reload();
    for (Template* t : bloods) EXPECT_EQ(system(t).startColor, untouched) << t->path();
    EXPECT_EQ(log.errors(), 0u);
}

TEST_F(ColourPanel, TheBloodCopiesReadyInThePoolWearTheStoredChoice) {
    PanelChangeColorBlood& p = open();
    const std::vector<Template*> bloods = p.bloods;
    buttons()[1]->click();
    const ink::ColorRange untouched{ink::ColorRange::Mode::TwoColors, kRed, kRed};
    // Wiped for the same reason as in the test above: only the stored choice may bring colours
    // back.
    for (Template* t : bloods) system(t).startColor = untouched;
    // The pool itself is told to prepare 0 copies, so the ones counted below come from the numbers
    // set on Blood.
    loadSceneJson(R"({"objects": [{"name": "Pool", "components": [{"type": "PoolObjects", "initCount": 0}]},
                                  {"template": "Effects/Blood"}]})");
    frames(1);

    const Blood* blood = Blood::instance.get();
    ASSERT_NE(blood, nullptr);
    const PoolObjects* pool = PoolObjects::instance.get();
    ASSERT_NE(pool, nullptr);
    // Pairs each blood list with the number of ready copies that the service asks for per template
    // of that list.
    const struct {
        const std::vector<Template*>& list;
        int copies;
    } lists[] = {{blood->bloodsBurst, blood->burstCopies},
                 {blood->bloodsSimple, blood->simpleCopies},
                 {blood->bloodsFlows, blood->flowCopies}};
    for (const auto& l : lists) {
        ASSERT_GT(l.copies, 0) << "the shipped Blood keeps copies ready";
        for (Template* t : l.list) {
            // templates and poolInstances run in parallel, so a template's index leads to its
            // copies. A template that is not found gives the size of the list, which the bound
            // below is there to catch.
            const auto k = static_cast<std::size_t>(std::find(pool->templates.begin(), pool->templates.end(), t) -
                                                    pool->templates.begin());
            ASSERT_LT(k, PoolObjects::poolInstances.size()) << t->path();
            const auto& copies = *PoolObjects::poolInstances[k];
            EXPECT_EQ(copies.size(), static_cast<std::size_t>(l.copies)) << t->path();
            // Without this, copies and template could agree simply because neither had been
            // recoloured.
            ASSERT_NE(system(t).startColor, untouched) << t->path() << " recoloured";
            for (const auto& c : copies) {
                EXPECT_FALSE(c->activeSelf()) << t->path();
                // A copy keeps the colours its template had when it was made, so the templates
                // must be recoloured before the pool is filled.
                EXPECT_EQ(c->get<ink::ParticleSystem>()->startColor, system(t).startColor) << t->path();
            }
        }
    }
    EXPECT_EQ(log.errors(), 0u);
}

class ColourSets : public ink::test::SceneFixture {
protected:
    ColourSets() : ink::test::SceneFixture(INK_TEST_CONTENT_DIR_EFFECTS) {}
    // Set indexes of content/data/Sets.json.
    enum { Pair, Lonely, Single, Empty, Trio };

    // Loads the scene on the first call only and runs no frame, so a test can still set the
    // panel's fields before its first run builds the buttons.
    PanelChangeColorBlood& panel() {
        if (!panel_) {
            loadSceneJson(R"({"objects": [{"name": "Panel", "components": [
                {"type": "PanelChangeColorBlood", "colorBlood": "Sets"}]}]})");
            panel_ = scene().find("Panel")->get<PanelChangeColorBlood>();
        }
        return *panel_;
    }
    PanelChangeColorBlood* panel_ = nullptr;
};

TEST_F(ColourSets, TwoDifferentColoursAlwaysGiveBothInEitherOrder) {
    std::set<std::pair<bool, bool>> orders;
    // Enough draws that a fair random order would practically never show one order only.
    for (int i = 0; i < 200; ++i) {
        Color a, b;
        ASSERT_TRUE(panel().SetRandomTwoColor(Pair, a, b));
        ASSERT_NE(a, b);
        ASSERT_TRUE((a == kRed && b == kBlue) || (a == kBlue && b == kRed));
        // Records which end was red. The two valid draws give (true, false) and (false, true), so
        // two entries mean that both orders occurred.
        orders.insert({a == kRed, b == kRed});
    }
    EXPECT_EQ(orders.size(), 2u);

    // Repeats in a set do not stop the two ends from differing.
    for (int i = 0; i < 50; ++i) {
        Color a, b;
        ASSERT_TRUE(panel().SetRandomTwoColor(Trio, a, b));
        EXPECT_NE(a, b);
    }
}

TEST_F(ColourSets, FewerThanTwoColoursEndsWithOneColourAtBothEnds) {
    struct Case {
        int index;
        bool ok;
    };
    // One usable colour still succeeds. An empty set and indexes beyond either end, 99 and -1,
    // report failure.
    for (const Case& c :
         {Case{Lonely, true}, Case{Single, true}, Case{Empty, false}, Case{99, false}, Case{-1, false}}) {
        // Both outputs start out equal, so a failing call that leaves them alone passes the
        // comparison below.
        Color a{0.5f, 0.5f, 0.5f, 0.5f}, b = a;
        EXPECT_EQ(panel().SetRandomTwoColor(c.index, a, b), c.ok) << c.index;
        EXPECT_EQ(a, b) << c.index;
    }
    Color a, b;
    panel().SetRandomTwoColor(Lonely, a, b);
    EXPECT_EQ(a, (Color{0, 1, 0, 1}));
}

TEST_F(ColourSets, SetsThatCannotFillARangeAreNotOfferedAndSaySo) {
    // Called only for its loading: the messages about the sets are written by then, before any
    // frame has run.
    panel();
    auto logged = [this](const std::string& text) {
        std::size_t n = 0;
        for (const auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    };
    for (const char* name : {"Lonely", "Single", "Empty"})
        EXPECT_EQ(logged(std::string("Sets.json: colour set '") + name +
                         "' has fewer than two different colours and is not offered"),
                  1u)
            << name;
    // The two good sets must not be mentioned; as counts cannot be negative, a sum of 0 means 0
    // for each.
    EXPECT_EQ(logged("'Pair'") + logged("'Trio'"), 0u);

    // With a button template the panel offers the two good sets only, and
    // each button chooses its own set.
    Template* button = engine().library().load<Template>("Button");
    ASSERT_NE(button, nullptr);
    Template* blood = engine().library().load<Template>("Drop");
    ASSERT_NE(blood, nullptr);
    PanelChangeColorBlood& p = panel();
    // These fields are set before the first frame, which makes the buttons from them. The panel's
    // own object serves as the group, so the buttons are found among its children.
    p.btnSelectColor = button;
    p.btnGroup = &p.object();
    p.bloods = {blood};
    frames(1);
    std::vector<ink::Button*> made;
    p.object().getAllInChildren(made);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->object().child(1)->get<ink::Image>()->color, kRed);
    EXPECT_EQ(made[1]->object().child(1)->get<ink::Image>()->color,
              (Color{0x11 / 255.0f, 0x11 / 255.0f, 0x11 / 255.0f, 1}));
    // The second button stands for set 4, Trio, as sets 1 to 3 are left out. If it passed on its
    // own position, 1, it would choose Lonely, and both ends would come out equal.
    made[1]->click();
    const ink::ColorRange& r = blood->root().get<ink::ParticleSystem>()->startColor;
    EXPECT_NE(r.min, kRed);
    EXPECT_NE(r.min, r.max);
}

TEST_F(ColourSets, ChoosingAOneColourSetDirectlyNeitherHangsNorMixes) {
    Template* blood = engine().library().load<Template>("Drop");
    ASSERT_NE(blood, nullptr);
    panel().bloods = {blood};
    // Chosen directly, because Lonely gets no button. The search for a second, different colour
    // has to end here although there is none, and both ends become the one green.
    panel().ChooseSet(Lonely);
    const ink::ColorRange& r = blood->root().get<ink::ParticleSystem>()->startColor;
    EXPECT_EQ(r.min, (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.max, (Color{0, 1, 0, 1}));
}

}  // namespace
