// A boulder the desert golem throws: it flies and rolls for three seconds
// and is gone, unless it meets the player first; then it bursts into its
// splinters, pushing what is near away, with its effect, sound and a
// shake, and deals its damage.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {
class AudioClip;
class Object;
class PointForceField;
struct Collision;
}  // namespace ink

class Boulder : public ink::Component {
public:
    // Configured on the template.
    // Inactive until the boulder breaks.
    std::vector<ink::Ref<ink::Object>> splinters;
    // Off until the boulder breaks.
    ink::Ref<ink::PointForceField> effector;
    ink::Ref<ink::Object> effect;
    ink::AudioClip* breakBoulder = nullptr;
    // Set by the golem when it throws the boulder.
    float damage = 0;

    static constexpr float kLifetime = 3;
    // The push of the burst lasts this long.
    static constexpr float kEffectorLifetime = 0.1f;

    void onCreate() override;
    void onFirstRun() override;
    void onCollisionEnter(const ink::Collision& collision) override;

    bool broken() const { return broken_; }

private:
    ink::Routine Life();
    void Break();
    bool broken_ = false;
};
