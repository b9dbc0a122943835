/*
 * Holds the player's comfort choices in program-lifetime session values and mirrors them in the
 * settings store. Load fills the values from the store; each setter changes its value, writes it
 * and flushes. Loading and the setters other than SetControls end by passing the shake scale to
 * the camera noise. Both hands' control layouts share one text, written by Encode and read by
 * Decode, and a revision counter marks their changes.
 */
#include "game/core/Comfort.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/camera/CameraNoise.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"

// The broken stored layout already reported.
struct ReportedLayout {
    // Program lifetime lets the reported text outlast a scene, so the next map's Load can still
    // compare against it.
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    std::string layout;
};

namespace {

// Stored as words, so a hand-edited store reads plainly and a value from a
// later version falls back to the default instead of meaning something else.
template <typename E, std::size_t N>
E parse(const std::string& word, const std::string_view (&names)[N], E fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i]) return static_cast<E>(i);
    return fallback;
}

// These tables are indexed by the enum's value, both when parsing and when naming, so their order
// must match the declarations of Gore and Shake.
constexpr std::string_view kGoreNames[] = {"full", "less", "none"};
constexpr std::string_view kShakeNames[] = {"full", "less", "off"};

void store(std::string_view key, std::string_view value) {
    ink::SettingsStore& s = ink::settings();
    s.setString(key, value);
    s.flush();
}

// The layouts' text: a version, then per hand a marker and its controls,
// "1|R|Joystick=40,-20,1.25|L|...". A later version's text is not guessed at.
constexpr std::string_view kLayoutVersion = "1";
constexpr char kSep = '|';
// Outside this a stored scale is not one the editor could have written.
constexpr float kMinStoredScale = 0.1f, kMaxStoredScale = 10.0f;

bool number(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up: "1.5x" stops at the x and is refused. from_chars also
    // accepts "inf" and "nan", which the finite check turns away.
    return ec == std::errc{} && at == end && std::isfinite(out);
}

bool place(std::string_view entry, Comfort::ControlPlace& out) {
    // Splitting at the last '=' lets a control's name contain one: "a=b=1,2,1" gives the name
    // "a=b".
    const std::size_t eq = entry.rfind('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    out.name = std::string(entry.substr(0, eq));
    std::string_view rest = entry.substr(eq + 1);
    float v[3];
    for (int i = 0; i < 3; ++i) {
        // The first two numbers end at a comma and the third takes all that is left, so a fourth
        // value, as in "1,2,3,4", leaves "3,4" for the last number and fails.
        const std::size_t comma = i < 2 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos) return false;
        if (!number(rest.substr(0, comma), v[i])) return false;
        rest = i < 2 ? rest.substr(comma + 1) : std::string_view{};
    }
    if (v[2] < kMinStoredScale || v[2] > kMaxStoredScale) return false;
    out.offset = {v[0], v[1]};
    out.scale = v[2];
    return true;
}

}  // namespace

std::string Comfort::Encode(const ControlLayout& right, const ControlLayout& left) {
    std::string out(kLayoutVersion);
    const auto hand = [&out](char marker, const ControlLayout& layout) {
        out += kSep;
        out += marker;
        for (const ControlPlace& p : layout) {
            char numbers[96];
            // %g keeps six significant digits, so 1234.5678 is stored as 1234.57.
            std::snprintf(numbers, sizeof numbers, "=%g,%g,%g", static_cast<double>(p.offset.x),
                          static_cast<double>(p.offset.y), static_cast<double>(p.scale));
            out += kSep;
            out += p.name;
            out += numbers;
        }
    };
    hand('R', right);
    hand('L', left);
    return out;
}

bool Comfort::Decode(std::string_view text, ControlLayout& right, ControlLayout& left, std::string& error) {
    // Entries gather in locals and move to the outputs only at the end, so a failure halfway
    // leaves the caller's layouts as they were.
    ControlLayout hands[2];
    ControlLayout* into = nullptr;
    bool first = true;
    // The check on first forces one pass for empty text, which is then refused for its version
    // instead of passing as an empty layout.
    while (!text.empty() || first) {
        const std::size_t bar = text.find(kSep);
        const std::string_view token = text.substr(0, bar);
        text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
        if (first) {
            if (token != kLayoutVersion) {
                error = "not a layout of version " + std::string(kLayoutVersion);
                return false;
            }
            first = false;
        } else if (token == "R" || token == "L") {
            into = &hands[token == "L" ? 1 : 0];
        } else {
            ControlPlace p;
            // An entry before any hand marker has nowhere to go and fails the whole text, as does
            // one malformed entry.
            if (!into || !place(token, p)) {
                error = "cannot read \"" + std::string(token) + "\"";
                return false;
            }
            into->push_back(std::move(p));
        }
    }
    right = std::move(hands[0]);
    left = std::move(hands[1]);
    return true;
}

void Comfort::SetControls(ControlLayout layout) {
    (leftHanded ? controlsLeft.value() : controlsRight.value()) = std::move(layout);
    ++controlsRevision;
    ink::SettingsStore& s = ink::settings();
    s.setString(kControlsKey, Encode(controlsRight, controlsLeft));
    s.flush();
}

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
    const std::string layout = s.getString(kControlsKey, "");
    ControlLayout right, left;
    std::string error;
    if (layout.empty()) {
        // never moved: the authored places
    } else if (!Decode(layout, right, left, error)) {
        // Read again at every HUD start: say so once, not every map.
        std::string& reported = ink::session().part<ReportedLayout>().layout;
        if (reported != layout) ink::log::error("Comfort: stored control layout ignored: " + error);
        reported = layout;
    }
    // Empty or unreadable text leaves both locals empty, so layouts held from before are cleared.
    // When nothing differs the revision stays put, and a reload does not make a HUD place its
    // controls again.
    if (right != controlsRight || left != controlsLeft) {
        controlsRight = std::move(right);
        controlsLeft = std::move(left);
        ++controlsRevision;
    }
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
