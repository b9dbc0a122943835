// A developer aid (only with --dev): the arrow keys slide the object along
// x at 10 units a second.
#pragma once

#include "engine/scene/Component.h"

class CameraMovement : public ink::Component {
public:
    void onFrame() override;
};
