// The scene's shared clip lists: the enemies' death screams and the music
// tracks.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class AudioClip;
}

class SoundHelper : public ink::Component {
public:
    // Configured. Dying enemies play a random one.
    std::vector<ink::AudioClip*> EnemyScream;
    std::vector<ink::AudioClip*> Musics;
    // Configured. The clink of a kill's coins; none keeps kills quiet.
    ink::AudioClip* Coins = nullptr;

    // The one SoundHelper of the scene, looked up on first use; an error in
    // the log when the scene holds none or more than one.
    static SoundHelper* Instance();

    // Makes the scene's place for the helper, not yet looking it up, so that
    // the first death's lookup takes no heap.
    void onCreate() override;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<SoundHelper> instance_{};
        // The lookup's list, with room made with the part (as the helper is
        // created), so that a lookup mid-fight takes no heap.
        std::vector<SoundHelper*> lookups = [] {
            std::vector<SoundHelper*> v;
            v.reserve(4);
            return v;
        }();
    };
    static constexpr ink::SessionValue<&ScenePart::instance_> instance_{};
};
