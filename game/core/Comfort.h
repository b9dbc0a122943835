// The player's comfort choices: how much gore, how much camera shake, and
// which hand the joystick is under. Kept in the settings store, so they
// survive a restart, and applied the moment they change, in a map or in
// the menus. None of them changes a timing or a rule of the fight.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "game/core/GameSession.h"

class Comfort {
public:
    // Full: blood, splats on the ground and severed limbs. Less: blood in
    // the air only. None: no blood drawn and every limb stays on.
    enum class Gore { Full, Less, None };
    enum class Shake { Full, Less, Off };

    static constexpr std::string_view kGoreKey = "comfort_gore";
    static constexpr std::string_view kShakeKey = "comfort_shake";
    static constexpr std::string_view kLeftHandedKey = "comfort_left_handed";
    static constexpr std::string_view kControlsKey = "comfort_controls";

    // Where the player moved one on-screen control and how much bigger it
    // is, in canvas units from where the hand's layout puts it.
    struct ControlPlace {
        std::string name;
        ink::Vec2 offset{};
        float scale = 1;
        bool operator==(const ControlPlace&) const = default;
    };
    using ControlLayout = std::vector<ControlPlace>;

    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        Gore gore{Comfort::Gore::Full};
        Shake shake{Comfort::Shake::Full};
        bool leftHanded{false};
        ControlLayout controlsRight{};
        ControlLayout controlsLeft{};
        int controlsRevision{0};
    };
    // The choices in force; Load() reads them from the store.
    static constexpr ink::SessionValue<&ProgramPart::gore> gore{};
    static constexpr ink::SessionValue<&ProgramPart::shake> shake{};
    static constexpr ink::SessionValue<&ProgramPart::leftHanded> leftHanded{};
    // The player's own layout, one per hand: a layout made for the right
    // hand says nothing about where the left thumb wants its joystick.
    static constexpr ink::SessionValue<&ProgramPart::controlsRight> controlsRight{};
    static constexpr ink::SessionValue<&ProgramPart::controlsLeft> controlsLeft{};
    // Bumped on every change of either layout, so a HUD on screen knows to
    // place its controls again.
    static constexpr ink::SessionValue<&ProgramPart::controlsRevision> controlsRevision{};

    // Reads the stored choices (a missing or unknown value is the default)
    // and applies them.
    static void Load();
    // Each stores its choice, flushes the store and applies it at once.
    static void SetGore(Gore g);
    static void SetShake(Shake s);
    static void SetLeftHanded(bool left);
    // The layout of the hand in force; Set stores both hands' layouts.
    static const ControlLayout& Controls() { return leftHanded ? controlsLeft.value() : controlsRight.value(); }
    static void SetControls(ControlLayout layout);

    // The stored text of both layouts, and back. Decode is false, with
    // `error` saying why, on text it cannot read whole; the outputs are
    // then untouched.
    static std::string Encode(const ControlLayout& right, const ControlLayout& left);
    static bool Decode(std::string_view text, ControlLayout& right, ControlLayout& left, std::string& error);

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
