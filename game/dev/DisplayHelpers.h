// Two small display utilities for scenes: an image stepping through frames,
// and an object authored active that starts hidden. They are part of how a
// scene looks, so they work with or without --dev.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {
class Image;
}

// Shows `frames` one after another on its own image, one every 1/30 s of
// game time, looping. Pictures here are flat colours, so a frame is the
// colour the image shows.
class KadroPerelistivatelEba : public ink::Component {
public:
    // Configured.
    std::vector<ink::Color> frames;
    // Taken at creation.
    ink::Ref<ink::Image> image;
    ink::RoutineHandle corutinkO;

    static constexpr float kFrameSeconds = 0.0333f;

    void onCreate() override;
    void onActivate() override;

private:
    ink::Routine Play();
};

// Hides its object at creation and removes itself.
class FitterEnableGameobjekt : public ink::Component {
public:
    void onCreate() override;
};
