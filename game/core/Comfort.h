// The player's comfort choices: how much gore, how much camera shake, and
// which hand the joystick is under. Kept in the settings store, so they
// survive a restart, and applied the moment they change, in a map or in
// the menus. None of them changes a timing or a rule of the fight.
#pragma once

#include <string_view>

class Comfort {
public:
    // Full: blood, splats on the ground and severed limbs. Less: blood in
    // the air only. None: no blood drawn and every limb stays on.
    enum class Gore { Full, Less, None };
    enum class Shake { Full, Less, Off };

    static constexpr std::string_view kGoreKey = "comfort_gore";
    static constexpr std::string_view kShakeKey = "comfort_shake";
    static constexpr std::string_view kLeftHandedKey = "comfort_left_handed";

    // The choices in force; Load() reads them from the store.
    static Gore gore;
    static Shake shake;
    static bool leftHanded;

    // Reads the stored choices (a missing or unknown value is the default)
    // and applies them.
    static void Load();
    // Each stores its choice, flushes the store and applies it at once.
    static void SetGore(Gore g);
    static void SetShake(Shake s);
    static void SetLeftHanded(bool left);

    static bool BloodDrawn() { return gore != Gore::None; }
    static bool SplatsShown() { return gore == Gore::Full; }
    static bool LimbsSevered() { return gore == Gore::Full; }
    // What the camera's wobble is multiplied by.
    static float ShakeScale();

    // Stored names of the choices, and back ("full", "less", "none"/"off").
    static std::string_view Name(Gore g);
    static std::string_view Name(Shake s);

private:
    static void apply();
};
