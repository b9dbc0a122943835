// Two small components developers put into a scene by hand while trying
// things out; both act only with --dev.
#pragma once

#include "engine/scene/Component.h"

// Drifts its object to the right at one unit per second of game time: a
// moving thing to watch the cameras and the drawing follow.
class Test : public ink::Component {
public:
    void onFrame() override;
};

// A button's action that forgets the stored player level (it falls back to
// 1), and a key (N) that writes a number to the log, to see that the log
// reaches the console.
class WsyakayaHuynya : public ink::Component {
public:
    void Huyak();
    void onFrame() override;
};
