// The creature that crosses the desert's background: it starts its walk
// after a delay and, once it has left the scene on the left, comes back on
// the right. Not an enemy: nothing fights it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

class DesertMonster : public ink::Component {
public:
    // Configured: game seconds before the walk starts.
    float delay = 1;

    // Where it leaves on the left and comes back on the right, in metres.
    static constexpr float kLeftEdge = -80;
    static constexpr float kRightEdge = 88;

    void onFirstRun() override;
    void onFrame() override;

private:
    ink::Routine Begin();
};
