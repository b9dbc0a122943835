// How an enemy's rank shows on its figure: one table for every kind, so a
// soldier of any template reads as a soldier and an officer as an officer.
// A template keeps its own silhouette (size, stance, weapon); the rank gives
// the colours and the drawing of the stick figure itself.
#pragma once

#include "engine/math/Vec.h"
#include "game/core/EnemyTypes.h"

class Enemy;

struct RankLook {
    ink::Color body;  // limbs and head
    ink::Color band;  // headband and its tails, and the rim round the figure
};

const RankLook& rankLook(Rank rank);

// Paints the enemy's figure by its rank and puts its eye on its head, so
// the eye follows the head's nods and falls with it.
void applyRankLook(Enemy& enemy);
