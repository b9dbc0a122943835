// Simple world drawing: coloured shapes standing in for sprites, limbs of
// stick figures, and whole figures drawn from their bone tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RunState.h"

namespace ink {

// A box, a circle, a capsule (a rounded bar along local x), or a weapon,
// placed by the object's transform. A weapon lies along local x like the
// capsule, `size.x` long and `size.y` wide at its blade, its grip at the -x
// end: so a weapon's evolution stage changes its look by `size` and `color`
// alone, and the grip stays in the hand.
class ShapeRenderer : public Drawable {
public:
    enum class Shape { Box, Circle, Capsule, Sword, Axe, Spear };
    Shape shape = Shape::Box;
    Vec2 size{1, 1};
    Vec2 offset{};
    Color color{0.2f, 0.2f, 0.2f, 1};
    // A weapon's grip, guard or haft. Alpha 0: a darker shade of `color`.
    Color trim{0, 0, 0, 0};
    void draw(Painter& painter, const View& view) const override;

private:
    void drawWeapon(Painter& painter, const View& view) const;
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
    // Where the head's centre sits in the head bone's frame (a rig whose
    // head bone is the neck joint puts it above).
    Vec2 headOffset{};
    // A bone with no children (a shin, a forearm) has no end to draw to: it
    // is drawn on past its joint, along its own length times this, in the
    // direction it hangs from its parent. 0 draws leaves as joints only.
    float leafLength = 0;
    Color color{0, 0, 0, 1};
    // A rim of this width (world units) round every limb and the head, in
    // `outlineColor`, so a figure stays readable on any backdrop. 0: none.
    float outline = 0;
    Color outlineColor{0, 0, 0, 0};
    // A headband across the head whose two tails stream out behind it: the
    // cue which way the figure faces (the head's local +x is its front).
    // Alpha 0: none.
    Color band{0, 0, 0, 0};
    // An eye on the front of the head. Alpha 0: none.
    Color eye{0, 0, 0, 0};
    void draw(Painter& painter, const View& view) const override;
    // Where a leaf bone's drawn end lies in its own frame: its offset from
    // its parent when first asked (a cut bone's when it came off), times
    // `leafLength`. A joint pulled apart in a ragdoll moves the bone, not
    // the length of the limb drawn from it.
    Vec2 leafEnd(const Object& bone) const;

private:
    mutable RunState<std::vector<std::pair<Ref<Object>, Vec2>>> leafRests_;
    void drawLimbs(Painter& p, const View& v, float radius, Color c) const;
    void drawHead(Painter& p, const View& v, const Object& head) const;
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

INK_ENUM_NAMES(ink::ShapeRenderer::Shape, "Box", "Circle", "Capsule", "Sword", "Axe", "Spear");
