/*
 * Fills an EnemyCluster from content data through a table of named fields.
 */
#include "game/core/EnemyTypes.h"

#include "engine/content/Record.h"

void readValue(const ink::Data& d, EnemyCluster& out, ink::LoadContext& ctx) {
    // Static, so the table is built on the first call and reused.
    static const auto record = ink::Record<EnemyCluster>("an enemy cluster")
                                   .field("ranked", &EnemyCluster::ranked)
                                   .field("count", &EnemyCluster::count)
                                   .range(0, 10000);
    record.read(d, out, ctx);
}
