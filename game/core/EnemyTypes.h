// The enemy enumerations shared by the enemies, the spawners and the
// finishing moves, and the record a map uses to say how many enemies of a
// rank it holds. Values are stored in content and compared by number.
#pragma once

#include <cstdint>

#include "engine/content/Fields.h"

// Enemy kinds; a template "Enemies/<name>" exists for each.
enum class Wrag : std::int32_t {
    Enemy1 = 0,
    Enemy12 = 1,
    Enemy13Flames = 2,
    Enemy14Ranger = 3,
    Enemy15Strong = 4,
    Enemy16NotFoot = 5,
    Enemy17StrongFlames = 6,
    Enemy18Boss1Minions = 7,
    Enemy19NewEnemy = 8,
    Enemy21NotFoot2 = 9,
    Enemy22Boss1 = 10,
    Enemy23Dic = 11,
    Enemy24Krab = 12,
    Enemy25Boss2MrKrabs = 13,
    Enemy26Dic2 = 14,
    Enemy27Boss2 = 15,
    Enemy28Boss2 = 16,
    Enemy29Boss2Minion = 17,
    Enemy30BossDesert = 18,
    Enemy31Lanser = 19,  // spelling kept: its template's name
    Enemy32Swordman = 20,  // spelling kept: its template's name
    Enemy33RoadWorker = 21,
    Enemy34Dic3 = 22,
};

INK_ENUM_NAMES(Wrag, "Enemy1", "Enemy12", "Enemy13Flames", "Enemy14Ranger", "Enemy15Strong", "Enemy16NotFoot",
               "Enemy17StrongFlames", "Enemy18Boss1Minions", "Enemy19NewEnemy", "Enemy21NotFoot2", "Enemy22Boss1",
               "Enemy23Dic", "Enemy24Krab", "Enemy25Boss2MrKrabs", "Enemy26Dic2", "Enemy27Boss2", "Enemy28Boss2",
               "Enemy29Boss2Minion", "Enemy30BossDesert", "Enemy31Lanser", "Enemy32Swordman", "Enemy33RoadWorker",
               "Enemy34Dic3");

inline constexpr int kWragCount = 23;

// Ranks the spawners pick enemies by.
enum class Rank : std::int32_t {
    soldier = 0,
    serge = 1,
    officer = 2,
    SuperiorOfficer = 3,
    Commandor = 4,  // spelling kept: content names the rank so
    miniBoss = 5,
};

INK_ENUM_NAMES(Rank, "soldier", "serge", "officer", "SuperiorOfficer", "Commandor", "miniBoss");

// The eleven parts of a figure's ragdoll; the names are the bone names.
enum class BodyParts : std::int32_t {
    Head = 0,
    Torso = 1,
    Hip = 2,
    ArmTopR = 3,
    ArmTopL = 4,
    ArmBottomR = 5,
    ArmBottomL = 6,
    LegTopR = 7,
    LegTopL = 8,
    LegBottomR = 9,
    LegBottomL = 10,
};

INK_ENUM_NAMES(BodyParts, "Head", "Torso", "Hip", "ArmTopR", "ArmTopL", "ArmBottomR", "ArmBottomL", "LegTopR",
               "LegTopL", "LegBottomR", "LegBottomL");

// Where a finished enemy's body is thrown.
enum class DirectionRagdoll : std::int32_t {
    None = 0,
    Up = 1,
    Left = 2,
    Right = 3,
};

INK_ENUM_NAMES(DirectionRagdoll, "None", "Up", "Left", "Right");

// How many enemies of one rank a map holds. A plain record, read from the
// map's content.
struct EnemyCluster {
    Rank ranked = Rank::soldier;
    std::int32_t count = 0;
    bool operator==(const EnemyCluster&) const = default;
};

namespace ink {
class Data;
class LoadContext;
}  // namespace ink

// {"ranked": "serge", "count": 3}
void readValue(const ink::Data& d, EnemyCluster& out, ink::LoadContext& ctx);
