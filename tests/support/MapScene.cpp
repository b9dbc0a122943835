/*
 * Builds the scene text by joining fixed JSON with the caller's fragments, which go in as they
 * are, unchecked until the text is loaded. Optional parts before the ground end with a comma,
 * those after the body holder begin with one, so any mix of them leaves the list well formed.
 */
#include "tests/support/MapScene.h"

namespace ink::test {

std::string MapScene::json() const {
    std::string s = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "PoolObjects", "components": [{"type": "PoolObjects", "initCount": 2,
    "templates": ["SplashHit_1", "SplashHit_2", "SplashHit_3", "SplashHit_4", "SplashHit_5", "SplashHitWave", "Soul"]}]},
  {"template": "Effects/Blood"},
  {"template": "Levels/Physics"},)";
    if (saveController)
        s += R"(
  {"name": "SaveController", "components": [{"type": "SaveController"}]},)";
    if (!map.empty())
        s += R"(
  {"name": "Map", "components": [{"type": "Map", )" +
             map + "}]},";
    // A box 1 high centred at y -0.5 has its top at y 0, the height the player is placed at.
    s += R"(
  {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [200, 1]}]},
  {"name": "Battleground", "components": [{"type": "Battleground", "p_GlobalPower": )" +
         std::to_string(power) + "}]";
    // The battleground's brace is still open here, so the children land inside it.
    if (!battlegroundChildren.empty()) s += R"(, "children": [)" + battlegroundChildren + "]";
    s += R"(},
  {"name": "PullOfDeath", "components": [{"type": "PullOfDeath"}]})";
    if (player)
        s += R"(,
  {"name": "CM vcam1 Noise", "components": [{"type": "VirtualCamera", "priority": 5}]},
  {"name": "Player", "template": "Player", "position": [0, 0]})";
    if (!objects.empty()) s += ",\n  " + objects;
    return s + "\n]}";
}

}  // namespace ink::test
