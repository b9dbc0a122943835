// The looks of items. A weapon at one evolution stage is a simple shape held
// at the hand: the shape, its length along the blade and width across it,
// where it sits on the hand and its colour; each stage is bigger or brighter
// than the last. An icon is a tinted shape with a short glyph.
//
// A weapon stage in an item file: {"shape": "Capsule", "size": [1.6, 0.16],
//   "offset": [0.8, 0], "color": [0.55, 0.6, 0.68, 1]}, or the short form
//   {"look": {"colour": [...], "length": 1.6, "width": 0.16}} (the blade
//   starts at the hand); every key may be left out.
// An icon: {"color": [...], "shape": "Rect" | "Ellipse", "glyph": "S",
//   "glyphColor": [...]}.
#pragma once

#include <string>

#include "engine/content/Record.h"
#include "engine/math/Vec.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Image.h"

struct WeaponSprite {
    ink::ShapeRenderer::Shape shape = ink::ShapeRenderer::Shape::Capsule;
    ink::Vec2 size{1.6f, 0.16f};
    ink::Vec2 offset{0.8f, 0};
    ink::Color color{0.6f, 0.62f, 0.68f, 1};

    bool operator==(const WeaponSprite&) const = default;

    // Shows this look on a renderer. The blade keeps the direction the
    // figure drew it in: a renderer taller than wide holds its blade along
    // its y axis (pointing the way its offset points), so the stage's length
    // goes there.
    void applyTo(ink::ShapeRenderer& r) const {
        r.shape = shape;
        r.color = color;
        if (r.size.y > r.size.x) {
            const float sign = r.offset.y < 0 ? -1.0f : 1.0f;
            r.size = {size.y, size.x};
            r.offset = {offset.y, sign * offset.x};
        } else {
            r.size = size;
            r.offset = offset;
        }
    }
};

// The short form's fields.
struct WeaponLook {
    ink::Color colour{0.6f, 0.62f, 0.68f, 1};
    float length = 1.6f;
    float width = 0.16f;
};

struct ItemIcon {
    ink::Color color{0.5f, 0.5f, 0.5f, 1};
    ink::Image::Shape shape = ink::Image::Shape::Rect;
    std::string glyph;
    ink::Color glyphColor{1, 1, 1, 1};

    bool operator==(const ItemIcon&) const = default;
};

inline void readValue(const ink::Data& d, ItemIcon& out, ink::LoadContext& ctx) {
    static const auto record = ink::Record<ItemIcon>("an item icon")
                                   .field("color", &ItemIcon::color)
                                   .field("shape", &ItemIcon::shape)
                                   .field("glyph", &ItemIcon::glyph)
                                   .field("glyphColor", &ItemIcon::glyphColor);
    record.read(d, out, ctx);
}

inline void readValue(const ink::Data& d, WeaponSprite& out, ink::LoadContext& ctx) {
    struct Read {
        WeaponSprite sprite;
        WeaponLook look;
        bool hasLook = false;
    };
    using ink::Data;
    using ink::LoadContext;
    static const auto record =
        ink::Record<Read>("a weapon stage")
            .field("shape", &Read::sprite,
                   [](const Data& v, WeaponSprite& w, LoadContext& c) { readValue(v, w.shape, c); })
            .field("size", &Read::sprite,
                   [](const Data& v, WeaponSprite& w, LoadContext& c) { readValue(v, w.size, c); })
            .field("offset", &Read::sprite,
                   [](const Data& v, WeaponSprite& w, LoadContext& c) { readValue(v, w.offset, c); })
            .field("color", &Read::sprite,
                   [](const Data& v, WeaponSprite& w, LoadContext& c) { readValue(v, w.color, c); })
            .field("look", &Read::look, [](const Data& v, WeaponLook& l, LoadContext& c) {
                static const auto look = ink::Record<WeaponLook>("a weapon look")
                                             .field("colour", &WeaponLook::colour)
                                             .field("length", &WeaponLook::length)
                                             .range(0.01, 100)
                                             .field("width", &WeaponLook::width)
                                             .range(0.01, 100);
                look.read(v, l, c);
            });
    Read r{out, {}, false};
    r.hasLook = d.find("look") != nullptr;
    record.read(d, r, ctx);
    if (r.hasLook) {
        r.sprite.color = r.look.colour;
        r.sprite.size = {r.look.length, r.look.width};
        r.sprite.offset = {r.look.length / 2, 0};
    }
    out = r.sprite;
}
