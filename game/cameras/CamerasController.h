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
#include "game/core/GameSession.h"

class CamerasController : public ink::Component {
public:
    // Configured: the group camera and its shaking copy.
    ink::Ref<ink::VirtualCamera> m_Vcam1Group;
    ink::Ref<ink::VirtualCamera> m_Vcam1GroupNoise;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<ink::VirtualCamera> vcam1Group{};
        ink::Ref<ink::VirtualCamera> vcam1GroupNoise{};
        ink::Ref<ink::VirtualCamera> vcam1{};
        ink::Ref<ink::VirtualCamera> vcamNoise{};
        ink::Ref<ink::Object> targetGroup{};
        std::vector<ink::TargetGroup::Target> targets{};
        ink::Ref<ink::Object> player{};
        ink::Ref<CamerasController> instance{};
        bool framingHeld{false};
    };
    static constexpr ink::SessionValue<&ScenePart::vcam1Group> vcam1Group{};
    static constexpr ink::SessionValue<&ScenePart::vcam1GroupNoise> vcam1GroupNoise{};
    static constexpr ink::SessionValue<&ScenePart::vcam1> vcam1{};
    static constexpr ink::SessionValue<&ScenePart::vcamNoise> vcamNoise{};
    static constexpr ink::SessionValue<&ScenePart::targetGroup> targetGroup{};
    static constexpr ink::SessionValue<&ScenePart::targets> targets{};
    // The scene's player (the object tagged "Player").
    static constexpr ink::SessionValue<&ScenePart::player> player{};
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // While set (a finishing move has the close-up), the switches and the
    // shake below do nothing: the move's framing is not to be overwritten.
    static constexpr ink::SessionValue<&ScenePart::framingHeld> framingHeld{};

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
