// Films the scene through the camera on its object: each frame it picks
// the live virtual camera and writes its position and size to the camera,
// blending over `defaultBlend` seconds of game time, eased in and out, when
// the live camera changes.
#pragma once

#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {

class Camera;

class CameraDirector : public Component {
public:
    float defaultBlend = 1.1f;
    // Objects carried with the picture: each is put where the camera has
    // just gone, and the cameras on and under it take the picture's size,
    // in the same step, so an overlay drawn through them never trails the
    // picture by a frame.
    std::vector<Ref<Object>> carried;

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool blending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
    // The director of the scene's main camera, or nullptr.
    static CameraDirector* main();
    // Of the active virtual cameras, the highest priority, ties to the one
    // raised last.
    static VirtualCamera* pickLive();

    void onFirstRun() override;
    void onLateFrame() override;

private:
    void apply(const CameraState& s);
    // The cameras under a carried object, looked up each time it is moved;
    // the room is made before play.
    std::vector<Camera*> carriedCameras_;
    Ref<VirtualCamera> live_;
    CameraState from_;
    CameraState output_;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    bool started_ = false;
};

// Ease in and out over 0..1.
float easeInOut(float t);

}  // namespace ink
