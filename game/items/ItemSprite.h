// The look of a weapon at one evolution stage. Weapons are simple shapes held
// at the hand, so a "sprite" here is the shape, its size, where it sits on
// the hand and its colour; each stage is bigger or brighter than the last.
//
// In an item file: {"shape": "Capsule", "size": [1.6, 0.16], "offset": [0.8, 0],
//   "color": [0.55, 0.6, 0.68, 1]}; every key may be left out.
#pragma once

#include "engine/content/Record.h"
#include "engine/math/Vec.h"
#include "engine/render/Shapes.h"

struct WeaponSprite {
    ink::ShapeRenderer::Shape shape = ink::ShapeRenderer::Shape::Capsule;
    ink::Vec2 size{1.6f, 0.16f};
    ink::Vec2 offset{0.8f, 0};
    ink::Color color{0.6f, 0.62f, 0.68f, 1};

    bool operator==(const WeaponSprite&) const = default;

    // Shows this look on a renderer.
    void applyTo(ink::ShapeRenderer& r) const {
        r.shape = shape;
        r.size = size;
        r.offset = offset;
        r.color = color;
    }
};

inline void readValue(const ink::Data& d, WeaponSprite& out, ink::LoadContext& ctx) {
    static const auto record = ink::Record<WeaponSprite>("a weapon look")
                                   .field("shape", &WeaponSprite::shape)
                                   .field("size", &WeaponSprite::size)
                                   .field("offset", &WeaponSprite::offset)
                                   .field("color", &WeaponSprite::color);
    record.read(d, out, ctx);
}
