// The dead-body holder: every dying enemy hands its body over, which takes
// it off the battleground, and the holder counts the deaths of the map.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
}

class PullOfDeath : public ink::Component {
public:
    // The holder's own object; bodies are moved under it.
    static ink::Ref<ink::Object> parent;
    // Bodies held now.
    static int bodys;
    // Enemies that died since the holder started.
    static int DeathForAllTime;

    void onCreate() override;
    void onFirstRun() override;

    // Moves a dying enemy's object under the holder and counts it.
    void GetBody(ink::Object* enemi);
};
