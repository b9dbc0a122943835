// Simple world drawing: coloured shapes standing in for sprites, limbs of
// stick figures, and whole figures drawn from their bone tree.
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/render/Drawable.h"

namespace ink {

// A box, a circle or a capsule (a rounded bar along local x), placed by the
// object's transform.
class ShapeRenderer : public Drawable {
public:
    enum class Shape { Box, Circle, Capsule };
    Shape shape = Shape::Box;
    Vec2 size{1, 1};
    Vec2 offset{};
    Color color{0.2f, 0.2f, 0.2f, 1};
    void draw(Painter& painter, const View& view) const override;
};

// One limb: a thick line with round ends from the object's origin to
// `tip` in its local space. A limb with tip (0, 0) is a dot: a head.
class Limb : public Drawable {
public:
    Vec2 tip{0, -0.5f};
    float thickness = 0.18f;
    Color color{0, 0, 0, 1};
    void draw(Painter& painter, const View& view) const override;
};

// A stick figure from its bones: under the child `bones`, every bone joined
// to each of its active children by a limb, and a round head on the bone
// named `headBone`.
class Figure : public Drawable {
public:
    std::string bones = "Bones";
    std::string headBone = "Head";
    float thickness = 0.18f;
    float headRadius = 0.28f;
    // A bone with no children (a shin, a forearm) has no end to draw to: it
    // is drawn on past its joint, along its own length times this, in the
    // direction it hangs from its parent. 0 draws leaves as joints only.
    float leafLength = 0;
    Color color{0, 0, 0, 1};
    void draw(Painter& painter, const View& view) const override;
};

// Marks a bone that has come off its figure (a severed limb): the figure no
// longer draws the segment from its parent to it, only the limb itself.
class DetachedBone : public Component {
public:
    // The bone's place on its parent when it came off, which gives a leaf
    // its length and the way it hangs once the parent is far away.
    Vec2 restOffset{};
    void onCreate() override;
};

// The average of a transform's world scale on x and y, for line widths.
float lineScale(const Component& c);

}  // namespace ink

INK_ENUM_NAMES(ink::ShapeRenderer::Shape, "Box", "Circle", "Capsule");
