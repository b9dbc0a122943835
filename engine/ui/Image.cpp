#include "engine/ui/Image.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace ink {

RectTransform* Image::rectTransform() const { return object().get<RectTransform>(); }

INK_COMPONENT(Image) {
    c.field("color", &Image::color);
    c.field("fillAmount", &Image::fillAmount);
}

}  // namespace ink
