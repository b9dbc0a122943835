#include "engine/ui/Image.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace ink {

RectTransform* Image::rectTransform() const { return object().get<RectTransform>(); }

INK_COMPONENT(Image) {
    c.field("color", &Image::color);
    c.field("fillAmount", &Image::fillAmount);
    c.field("shape", &Image::shape);
    c.field("fillMethod", &Image::fillMethod);
    c.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace ink
