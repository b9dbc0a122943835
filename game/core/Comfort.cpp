#include "game/core/Comfort.h"

#include <string>

#include "engine/camera/CameraNoise.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"

INK_STATIC(Comfort::Gore, Comfort::gore, Comfort::Gore::Full);
INK_STATIC(Comfort::Shake, Comfort::shake, Comfort::Shake::Full);
INK_STATIC(bool, Comfort::leftHanded, false);

namespace {

// Stored as words, so a hand-edited store reads plainly and a value from a
// later version falls back to the default instead of meaning something else.
template <typename E, std::size_t N>
E parse(const std::string& word, const std::string_view (&names)[N], E fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i]) return static_cast<E>(i);
    return fallback;
}

constexpr std::string_view kGoreNames[] = {"full", "less", "none"};
constexpr std::string_view kShakeNames[] = {"full", "less", "off"};

void store(std::string_view key, std::string_view value) {
    ink::SettingsStore& s = ink::settings();
    s.setString(key, value);
    s.flush();
}

}  // namespace

std::string_view Comfort::Name(Gore g) { return kGoreNames[static_cast<int>(g)]; }
std::string_view Comfort::Name(Shake s) { return kShakeNames[static_cast<int>(s)]; }

float Comfort::ShakeScale() {
    switch (shake) {
        case Shake::Less: return 0.4f;
        case Shake::Off: return 0.0f;
        default: return 1.0f;
    }
}

void Comfort::Load() {
    const ink::SettingsStore& s = ink::settings();
    gore = parse(s.getString(kGoreKey, ""), kGoreNames, Gore::Full);
    shake = parse(s.getString(kShakeKey, ""), kShakeNames, Shake::Full);
    leftHanded = s.getInt(kLeftHandedKey, 0) != 0;
    apply();
}

void Comfort::SetGore(Gore g) {
    gore = g;
    store(kGoreKey, Name(g));
    apply();
}

void Comfort::SetShake(Shake sh) {
    shake = sh;
    store(kShakeKey, Name(sh));
    apply();
}

void Comfort::SetLeftHanded(bool left) {
    leftHanded = left;
    ink::SettingsStore& s = ink::settings();
    s.setInt(kLeftHandedKey, left ? 1 : 0);
    s.flush();
    apply();
}

void Comfort::apply() { ink::CameraNoise::playerScale = ShakeScale(); }
