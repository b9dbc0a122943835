// Steps a picture through a list of frames, forwards or back, wrapping at
// both ends; interface buttons call it. Pictures here are flat colours, so
// a frame is the colour shown by the image (or shape) on its own object.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/scene/Component.h"

class FrameSwitcher : public ink::Component {
public:
    // Configured.
    std::vector<ink::Color> frames;
    int currentFrame = 0;

    void NextFrame();
    void PreviousFrame();

private:
    void show();
};
