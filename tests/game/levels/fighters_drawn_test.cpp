// The player stays in sight: on map 1 as shipped, with the desert golem or
// the shielded boss standing over the player, the picture still shows the
// player's black figure where it stands.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/Battleground.h"
#include "tests/support/Golden.h"

namespace {

using ink::Object;
using ink::Vec2;

class FightersDrawn : public ink::test::GoldenFixture {
protected:
    FightersDrawn() : GoldenFixture(INK_GOLDEN_DIR) {}
};

TEST_F(FightersDrawn, ThePlayerShowsThroughTheBigFigures) {
    for (const char* kind : {"Enemies/Enemy30BossDesert", "Enemies/Enemy22Boss1"}) {
        SCOPED_TRACE(kind);
        loadMapWithoutSpawners("map1");
        if (HasFatalFailure()) return;
        frames(5);
        Object* player = scene().find("Player");
        ASSERT_NE(player, nullptr);
        const ink::Vec3 at = player->transform().position();
        Object& big = scene().instantiate(*engine().library().load<ink::Template>(kind), at + ink::Vec3{0.3f, 0, 0}, {},
                                          scene().find("Battleground"));
        Battleground::Child += 1;
        big.get<Enemy>()->speed = 0;
        // The golem has risen, and both stand where they were put.
        seconds(2.5);
        big.transform().setPosition(at + ink::Vec3{0.3f, 0, 0});
        player->transform().setPosition(at);

        constexpr int kW = 640, kH = 360;
        const ink::test::Picture p = draw(kW, kH);
        const ink::Camera* cam = ink::Camera::main();
        ASSERT_NE(cam, nullptr);
        // Around the player's torso, a hand's breadth each way.
        const Object* torso = player->findPath("Bones/Hip/Torso");
        ASSERT_NE(torso, nullptr);
        const Vec2 centre = cam->worldToPixels(torso->transform().transformPoint({0, 0.45f}), {kW, kH});
        int black = 0;
        for (int y = static_cast<int>(centre.y) - 12; y <= static_cast<int>(centre.y) + 12; ++y)
            for (int x = static_cast<int>(centre.x) - 12; x <= static_cast<int>(centre.x) + 12; ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const auto c = p.at(x, y);
                black += c[0] < 30 && c[1] < 30 && c[2] < 30;
            }
        EXPECT_GT(black, 20) << "the player's body is hidden behind the " << kind;
    }
}

}  // namespace
