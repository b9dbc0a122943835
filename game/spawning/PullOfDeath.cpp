#include "game/spawning/PullOfDeath.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/LevelState.h"
#include "game/effects/HitFeedback.h"
#include "game/spawning/Battleground.h"

INK_COMPONENT(PullOfDeath) {}
INK_COMPONENT(OneShotPull) {}

void PullOfDeath::onCreate() {
    parent = &object();
    // Every body of a map fits without growing in the middle of a fight,
    // in the list and under the holder.
    Body.reserve(kRoomForBodies);
    object().reserveChildren(object().childCount() + kRoomForBodies);
}

void PullOfDeath::onFirstRun() {
    DeathForAllTime = 0;
    bodys = static_cast<int>(object().childCount());
    startRoutine(BodyCount());
}

void PullOfDeath::GetBody(ink::Object* enemi) {
    if (!enemi) return;
    Body.emplace_back(enemi);
    ink::Object* holder = parent.get();
    enemi->setParent(holder ? holder : &object());
    Battleground::Child -= 1;
    bodys += 1;
    DeathForAllTime += 1;
}

ink::Routine PullOfDeath::BodyCount() {
    while (LevelState::isActive()) {
        co_await ink::WaitGame{0.5f};
        // Bodies placed in the scene by hand count but are not on the list,
        // and only listed ones are ever trimmed.
        if (bodys > kMaxBodies && !Body.empty()) {
            if (ink::Object* oldest = Body.front().get()) HitFeedback::Release(*oldest);
            Body.erase(Body.begin());
            bodys -= 1;
        }
    }
}

void OneShotPull::onFrame() {
    sound = static_cast<int>(object().childCount());
    if (sound <= 0) return;
    sources_.clear();
    object().getAllInChildren<ink::AudioSource>(sources_);
    const std::size_t n = std::min(sources_.size(), static_cast<std::size_t>(sound));
    for (std::size_t i = 0; i < n; ++i) sources_[i]->setPitch(0.5f);
}
