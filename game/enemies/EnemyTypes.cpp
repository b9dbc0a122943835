/*
 * Fills a cluster from content data; a key that is absent leaves the caller's value in that field
 * as it was.
 */
#include "game/enemies/EnemyTypes.h"

#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"

void readValue(const ink::Data& d, EnemyCluster& out, ink::LoadContext& ctx) {
    if (!d.isObject()) ink::failType(d, "an object with 'ranked' and 'count'", ctx);
    if (const ink::Data* r = d.find("ranked")) ink::readValue(*r, out.ranked, ctx);
    if (const ink::Data* n = d.find("count")) ink::readValue(*n, out.count, ctx);
}
