#include "game/effects/ColorBloodHolder.h"

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Fields.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/log/Log.h"

using ink::Data;
using ink::LoadContext;

int ColorBloodHolder::ColorSet::distinctColors() const {
    std::vector<ink::Color> seen;
    for (const ink::Color& c : colors)
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    return static_cast<int>(seen.size());
}

namespace {

void readSet(const Data& d, ColorBloodHolder::ColorSet& out, LoadContext& ctx) {
    if (!d.isObject()) ink::failType(d, "a colour set {\"name\", \"colors\"}", ctx);
    for (const auto& [key, value] : d.members()) {
        ctx.field = "colorSets." + key;
        if (key == "name") ink::readValue(value, out.name, ctx);
        else if (key == "colors") ink::readValue(value, out.colors, ctx);
        else ctx.fail("is not a field of a colour set");
    }
}

std::unique_ptr<ink::Resource> loadHolder(const std::string& file, ink::Library& library) {
    Data d;
    std::string error;
    if (!Data::parseJson(ink::Library::readFile(file), d, error)) throw ink::ContentError(file, "", "", error);
    LoadContext ctx(library, file);
    if (!d.isObject()) ink::failType(d, "an object with \"colorSets\"", ctx);
    auto holder = std::make_unique<ColorBloodHolder>();
    for (const auto& [key, value] : d.members()) {
        ctx.field = key;
        if (key != "colorSets") ctx.fail("is not a field of a blood colour holder");
        if (!value.isArray()) ink::failType(value, "a list of colour sets", ctx);
        holder->colorSets.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) readSet(value[i], holder->colorSets[i], ctx);
    }
    // Not fatal: the panel leaves such a set out.
    for (const auto& set : holder->colorSets)
        if (!set.offerable())
            ink::log::error(file + ": colour set '" + set.name +
                            "' has fewer than two different colours and is not offered");
    return holder;
}

const bool kHolderLoader = ink::Library::registerLoader<ColorBloodHolder>({"data", ".json", &loadHolder});

}  // namespace
