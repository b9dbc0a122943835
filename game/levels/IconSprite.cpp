/*
 * Teaches the content library to load an IconSprite from its JSON file, by registering loadIcon
 * during static initialisation, with the icon's values read through a LoadContext for that file.
 */
#include "game/levels/IconSprite.h"

#include <memory>

#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"

namespace {

std::unique_ptr<ink::Resource> loadIcon(const std::string& file, ink::Library& library) {
    const ink::Data d = ink::readJson(file);
    ink::LoadContext ctx(library, file);
    auto sprite = std::make_unique<IconSprite>();
    readValue(d, sprite->icon, ctx);
    return sprite;
}

const bool kIconLoader = ink::Library::registerLoader<IconSprite>({"data", ".sprite.json", &loadIcon});

}  // namespace
