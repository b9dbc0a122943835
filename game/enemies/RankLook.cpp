#include "game/enemies/RankLook.h"

#include <array>

#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/enemies/Enemy.h"

namespace {

constexpr ink::Color hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1};
}

// Indexed by Rank. Bodies stay mid-tones, never near the player's black;
// bands are the loud colour of the rank.
constexpr std::array<RankLook, 6> kLooks{{
    {hex(0x6b6f75), hex(0xc9cdd2)},  // soldier: grey
    {hex(0x3d7a45), hex(0x62d86f)},  // serge: green
    {hex(0x35598f), hex(0x5aa0ff)},  // officer: blue
    {hex(0x61408a), hex(0xbb7dff)},  // SuperiorOfficer: purple
    {hex(0xa65a17), hex(0xffa033)},  // Commandor: orange
    {hex(0x8f1d1d), hex(0xff4040)},  // miniBoss: red
}};

// The shared rig's head sits this far above its neck joint (Rig/StickFigure).
constexpr ink::Vec2 kHeadAboveNeck{0, 0.3f};
constexpr float kThickness = 0.24f;
constexpr float kHeadRadius = 0.32f;
constexpr float kRim = 0.04f;

}  // namespace

const RankLook& rankLook(Rank rank) {
    const auto i = static_cast<std::size_t>(rank);
    return kLooks[i < kLooks.size() ? i : 0];
}

void applyRankLook(Enemy& enemy) {
    ink::Object& o = enemy.object();
    auto* figure = o.get<ink::Figure>();
    if (!figure) return;
    const RankLook& look = rankLook(enemy.ranked);
    figure->color = look.body;
    figure->band = look.band;
    figure->outline = kRim;
    figure->outlineColor = look.band;
    figure->thickness = kThickness;
    figure->headRadius = kHeadRadius;
    figure->headOffset = kHeadAboveNeck;
    ink::Object* eye = enemy.Eye.get();
    ink::Object* bones = o.findChild(figure->bones);
    ink::Object* head = bones ? bones->findPath("Hip/Torso/" + figure->headBone) : nullptr;
    if (eye && head && eye->parent() != head) {
        eye->setParent(head, false);
        eye->transform().setLocalPosition({kHeadAboveNeck.x + kHeadRadius * 0.5f, kHeadAboveNeck.y, 0});
    }
}
