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

namespace {
std::vector<SoundHelper*> roomForLookups() {
    std::vector<SoundHelper*> v;
    v.reserve(4);
    return v;
}
std::vector<SoundHelper*> g_found = roomForLookups();
}  // namespace

void SoundHelper::onCreate() { (void)instance_.value(); }

SoundHelper* SoundHelper::Instance() {
    if (!instance_) {
        // Kept from scene to scene, with room from the program's start: the
        // first death of a fight looks the helper up, and the search then
        // takes no heap.
        std::vector<SoundHelper*>& found = g_found;
        found.clear();
        ink::scene().findAll(found);
        if (found.size() > 1) ink::log::error("SoundHelper more than one");
        if (found.empty()) ink::log::error("No SoundHelper in the scene");
        instance_ = found.empty() ? nullptr : found.front();
    }
    return instance_.get();
}
