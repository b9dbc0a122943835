// The level's camera rig: a camera following the player ("CM vcam1"), a
// camera framing the player with a second target through "Target Group",
// and a shaking copy of the latter; static operations switch between them.
// Other cameras of the scene ("CM vcam1 Noise", "CM vcam2 ...") are raised
// and lowered by their own users.
#pragma once

#include <vector>

#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class CamerasController : public ink::Component {
public:
    // Configured: the group camera and its shaking copy.
    ink::Ref<ink::VirtualCamera> m_Vcam1Group;
    ink::Ref<ink::VirtualCamera> m_Vcam1GroupNoise;

    static ink::Ref<ink::VirtualCamera> vcam1Group;
    static ink::Ref<ink::VirtualCamera> vcam1GroupNoise;
    static ink::Ref<ink::VirtualCamera> vcam1;
    static ink::Ref<ink::VirtualCamera> vcamNoise;
    static ink::Ref<ink::Object> targetGroup;
    static std::vector<ink::TargetGroup::Target> targets;
    // The scene's player (the object tagged "Player").
    static ink::Ref<ink::Object> player;
    static ink::Ref<CamerasController> instance;
    // While set (a finishing move has the close-up), the switches and the
    // shake below do nothing: the move's framing is not to be overwritten.
    static bool framingHeld;

    static void SwitchToPlayerTarget();
    static void SwitchToGroupTarget(ink::Object* secondTarget);
    static void SwitchToGroupTargetNoise();
    // Shakes for `duration` seconds of game time, only while the group
    // camera is live; otherwise nothing happens.
    static void Shake(float duration = 1.5f);
    static ink::Routine StartShake(float duration);

    void onFirstRun() override;

private:
    void fitRig();
};
