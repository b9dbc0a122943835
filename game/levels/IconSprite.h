// An interface icon kept as content of its own, for the icons no item
// carries (the spell buttons' lock and unknown-item icons): an item icon
// loaded once per path from content/data/<path>.sprite.json, e.g.
// "Sprites/Icons/_lock" holds {"color": [...], "shape": "Rect", "glyph": "X",
// "glyphColor": [...]}.
#pragma once

#include "engine/content/Resource.h"
#include "game/items/ItemSprite.h"

class IconSprite : public ink::Resource {
public:
    ItemIcon icon;
};
