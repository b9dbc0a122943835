#include "game/effects/ColorBloodHolder.h"

#include <algorithm>

#include "engine/content/Library.h"
#include "engine/content/Record.h"
#include "engine/log/Log.h"

using ink::Data;
using ink::LoadContext;

int ColorBloodHolder::ColorSet::distinctColors() const {
    std::vector<ink::Color> seen;
    for (const ink::Color& c : colors)
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    return static_cast<int>(seen.size());
}

// Outside the unnamed namespace, where the list reader finds it by the set's type.
static void readValue(const Data& d, ColorBloodHolder::ColorSet& out, LoadContext& ctx) {
    static const auto record = ink::Record<ColorBloodHolder::ColorSet>("a colour set")
                                   .field("name", &ColorBloodHolder::ColorSet::name)
                                   .field("colors", &ColorBloodHolder::ColorSet::colors);
    record.read(d, out, ctx);
}

namespace {

std::unique_ptr<ink::Resource> loadHolder(const std::string& file, ink::Library& library) {
    static const auto record =
        ink::Record<ColorBloodHolder>("a blood colour holder").field("colorSets", &ColorBloodHolder::colorSets);
    const Data d = ink::readJson(file);
    LoadContext ctx(library, file);
    auto holder = std::make_unique<ColorBloodHolder>();
    record.read(d, *holder, ctx);
    // Blood is drawn in one of these sets: with none there is nothing to draw.
    if (holder->colorSets.empty()) ctx.fail("colorSets", "lists at least one colour set");
    // Not fatal: the panel leaves such a set out.
    for (const auto& set : holder->colorSets)
        if (!set.offerable())
            ink::log::error(file + ": colour set '" + set.name +
                            "' has fewer than two different colours and is not offered");
    return holder;
}

const bool kHolderLoader = ink::Library::registerLoader<ColorBloodHolder>({"data", ".json", &loadHolder});

}  // namespace
