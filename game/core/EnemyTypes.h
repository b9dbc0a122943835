// The enemy enumerations shared by the enemies, the spawners and the
// finishing moves, and the record a map uses to say how many enemies of a
// rank it holds. Values are stored in content and compared by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/content/Fields.h"

// Enemy kinds; a template "Enemies/<name>" exists for each. One list gives
// the enumerators, their stored numbers and the names content uses, so the
// name table cannot fall out of step with the enum; the numbers are checked
// below to run from 0 without a gap, as the table is indexed by them.
#define INK_WRAG_KINDS(KIND)                                           \
    KIND(Enemy1, 0)                                                    \
    KIND(Enemy12, 1)                                                   \
    KIND(Enemy13Flames, 2)                                             \
    KIND(Enemy14Ranger, 3)                                             \
    KIND(Enemy15Strong, 4)                                             \
    KIND(Enemy16NotFoot, 5)                                            \
    KIND(Enemy17StrongFlames, 6)                                       \
    KIND(Enemy18Boss1Minions, 7)                                       \
    KIND(Enemy19NewEnemy, 8)                                           \
    KIND(Enemy21NotFoot2, 9)                                           \
    KIND(Enemy22Boss1, 10)                                             \
    KIND(Enemy23Dic, 11)                                               \
    KIND(Enemy24Krab, 12)                                              \
    KIND(Enemy25Boss2MrKrabs, 13)                                      \
    KIND(Enemy26Dic2, 14)                                              \
    KIND(Enemy27Boss2, 15)                                             \
    KIND(Enemy28Boss2, 16)                                             \
    KIND(Enemy29Boss2Minion, 17)                                       \
    KIND(Enemy30BossDesert, 18)                                        \
    KIND(Enemy31Lanser, 19)   /* spelling kept: its template's name */ \
    KIND(Enemy32Swordman, 20) /* spelling kept: its template's name */ \
    KIND(Enemy33RoadWorker, 21)                                        \
    KIND(Enemy34Dic3, 22)

#define INK_WRAG_ENUMERATOR(name, number) name = number,
enum class Wrag : std::int32_t { INK_WRAG_KINDS(INK_WRAG_ENUMERATOR) };
#undef INK_WRAG_ENUMERATOR

#define INK_WRAG_NAME(name, number) #name,
INK_ENUM_NAMES(Wrag, INK_WRAG_KINDS(INK_WRAG_NAME));
#undef INK_WRAG_NAME

namespace wragList {
#define INK_WRAG_NUMBER(name, number) number,
inline constexpr int kWragNumbers[] = {INK_WRAG_KINDS(INK_WRAG_NUMBER)};
#undef INK_WRAG_NUMBER
constexpr bool wragNumbersRunFromZero() {
    for (std::size_t i = 0; i < std::size(kWragNumbers); ++i)
        if (kWragNumbers[i] != static_cast<int>(i)) return false;
    return true;
}
}  // namespace wragList
static_assert(wragList::wragNumbersRunFromZero(), "enemy kinds are numbered 0, 1, 2... in the order they are listed");

inline constexpr int kWragCount = static_cast<int>(std::size(wragList::kWragNumbers));
static_assert(std::size(ink::EnumNames<Wrag>::names) == static_cast<std::size_t>(kWragCount));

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
