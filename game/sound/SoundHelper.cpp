#include "game/sound/SoundHelper.h"

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(SoundHelper) {
    c.field("EnemyScream", &SoundHelper::EnemyScream);
    c.field("Musics", &SoundHelper::Musics);
    c.field("Coins", &SoundHelper::Coins);
}

void SoundHelper::onCreate() { (void)instance_.value(); }

SoundHelper* SoundHelper::Instance() {
    if (!instance_) {
        // The first death of a fight looks the helper up; the list has its
        // room from the helper's creation, so the search takes no heap.
        std::vector<SoundHelper*>& found = ink::session().part<ScenePart>().lookups;
        found.clear();
        ink::scene().findAll(found);
        if (found.size() > 1) ink::log::error("SoundHelper more than one");
        if (found.empty()) ink::log::error("No SoundHelper in the scene");
        instance_ = found.empty() ? nullptr : found.front();
    }
    return instance_.get();
}
