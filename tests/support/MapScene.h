// The services a map gives its fighters, as scene JSON for the fixture's
// loadSceneJson, in the order of the shipped map: the event bus
// ("EventSystem"), the pool of hit splashes and souls ("PoolObjects"), the
// blood service, the shipped physics settings (the collision matrix), the
// save controller and the map when asked for, the ground
// on layer 8, the battleground and the body holder ("PullOfDeath"); then, when
// asked for, the shipped player at the origin with the noise camera it
// shakes; then the test's own objects. It needs the shipped content.
//
//   loadSceneJson(test::MapScene{.map = R"("location": 2)", .player = true}.json());
#pragma once

#include <string>

namespace ink::test {

struct MapScene {
    std::string map{};                   // the Map component's fields (JSON members); empty: no Map
    bool saveController = false;         // a SaveController before the map
    float power = 1;                     // the battleground's p_GlobalPower
    std::string battlegroundChildren{};  // JSON objects under the battleground, separated by commas
    bool player = false;                 // the shipped "Player" template and "CM vcam1 Noise"
    std::string objects{};               // the test's own objects, separated by commas

    std::string json() const;
};

}  // namespace ink::test
