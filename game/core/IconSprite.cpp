/*
 * Reads icons from JSON and puts them on images. The loader registered at the bottom ties the
 * .sprite.json suffix to loadIcon, which fills a new IconSprite through a record of its fields;
 * applyTo later copies those values onto an image and its label.
 */
#include "game/core/IconSprite.h"

#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Record.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

void IconSprite::applyTo(ink::Image& image) const {
    image.color = color;
    image.shape = shape;
    if (ink::Text* label = image.object().getInChildren<ink::Text>(true)) {
        label->text = glyph;
        label->color = glyphColor;
    }
}

namespace {

std::unique_ptr<ink::Resource> loadIcon(const std::string& file, ink::Library& library) {
    // Static, so the field table is built on the first load and shared by later ones.
    static const auto record = ink::Record<IconSprite>("an icon")
                                   .field("color", &IconSprite::color)
                                   .field("shape", &IconSprite::shape)
                                   .field("glyph", &IconSprite::glyph)
                                   .field("glyphColor", &IconSprite::glyphColor);
    const ink::Data d = ink::readJson(file);
    ink::LoadContext ctx(library, file);
    // A key left out of the file keeps the class default: a white rectangle with an empty glyph.
    auto icon = std::make_unique<IconSprite>();
    record.read(d, *icon, ctx);
    return icon;
}

const bool kIconLoader = ink::Library::registerLoader<IconSprite>({"data", ".sprite.json", &loadIcon});

}  // namespace
