// An interface image: a coloured rectangle (or sprite) with a fill amount.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class RectTransform;

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    // 0..1, the part of the image drawn (bars, cooldowns).
    float fillAmount = 1;

    // The image's rectangle (on the same object), or nullptr.
    RectTransform* rectTransform() const;
};

}  // namespace ink
