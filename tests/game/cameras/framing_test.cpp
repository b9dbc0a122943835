// How a shipped map frames the fight on a phone: the ground's edge in the
// lower third, every button of the bottom corners on the ground band under
// the fighters' feet and every other one over their heads, so no opaque
// control hides a fighter, on the screen shapes phones have, and no button
// smaller than a thumb.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

namespace {

// A fighter stands 3 m tall on the ground (Rig/README.md).
constexpr float kFighterHeight = 3;
// Canvas units (1080 to the screen's height): about 6 mm on a 6-inch
// 19.5:9 phone, the smallest control the level's screen has had (the blood
// colour button's height); the fight's own controls are 120 and more.
constexpr float kThumb = 100;

class Framing : public ink::test::SceneFixture {};

TEST_F(Framing, TheGroundSitsLowAndTheControlsKeepClearOfTheFighters) {
    struct Screen {
        const char* name;
        int w, h;
    } screens[] = {{"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"20:9 low-resolution", 1600, 720}};
    // The tallest fighter of each map: 3 m, or its boss's 3 m rig scaled.
    struct Place {
        const char* map;
        float tallest;
    } places[] = {{"map1", kFighterHeight},
                  {"map9", kFighterHeight},
                  {"map17", kFighterHeight},
                  {"Map Endless", kFighterHeight},
                  {"map8 Boss", kFighterHeight * 1.8f},
                  {"map16 Boss", kFighterHeight * 1.6f},
                  {"map24 Boss", kFighterHeight * 2.0f}};
    for (const Place& place : places)
        for (const Screen& s : screens) {
            const char* map = place.map;
            SCOPED_TRACE(std::string(map) + " on " + s.name);
            loadMapWithoutSpawners(map);
            ink::Camera::aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
            ink::RectTransform::fitCanvasToScreen(s.w, s.h);
            frames(3);
            const ink::Camera* cam = ink::Camera::main();
            ASSERT_NE(cam, nullptr);
            const float size = cam->orthographicSize, bottom = cam->transform().position().y - size;
            // Heights as shares of the screen, from its bottom edge.
            const float ground = (0 - bottom) / (2 * size);
            const float heads = (place.tallest - bottom) / (2 * size);
            EXPECT_GT(ground, 0.2f);
            EXPECT_LE(ground, 1.0f / 3);

            std::vector<ink::Button*> buttons;
            scene().findAll(buttons);
            int bottomControls = 0;
            const float canvasHeight = ink::RectTransform::canvasSize.y;
            for (const ink::Button* b : buttons) {
                if (!b->object().activeInHierarchy()) continue;
                const auto* rt = b->object().get<ink::RectTransform>();
                ASSERT_NE(rt, nullptr) << b->object().name();
                const ink::Rect r = rt->canvasRect();
                const float low = r.y / canvasHeight, high = (r.y + r.height) / canvasHeight;
                if (r.center().y < canvasHeight / 2) {
                    ++bottomControls;
                    EXPECT_LE(high, ground) << b->object().name() << " reaches over the ground's edge";
                } else {
                    EXPECT_GE(low, heads) << b->object().name() << " comes down over the fighters' heads";
                }
                EXPECT_GE(std::min(r.width, r.height), kThumb) << b->object().name() << " is smaller than a thumb";
            }
            EXPECT_GT(bottomControls, 0) << "no attack side controls found";
            // The joystick is a see-through drag ring, not a button: where
            // the thumb rests, its centre, is on the ground band.
            const ink::Object* stick = scene().find("Joystick");
            ASSERT_NE(stick, nullptr);
            EXPECT_LE(stick->get<ink::RectTransform>()->canvasRect().center().y / canvasHeight, ground)
                << "the joystick's centre is over the ground's edge";
        }
}

}  // namespace
