#include "engine/ui/InterfaceEvents.h"

#include "engine/render/Overlay.h"
#include "engine/ui/Pointers.h"

namespace ink {

void InterfaceEvents::pointerDown(Vec2 p, int id) { Pointers::down({p, id, p}); }
void InterfaceEvents::pointerMove(Vec2 p, int id) { Pointers::move({p, id, p}); }
void InterfaceEvents::pointerUp(Vec2 p, int id) { Pointers::up({p, id, p}); }
void InterfaceEvents::pointersCancelled() { Pointers::cancelAll(); }

// Every overlay, the canvas among them, fits before the next pointer event
// is hit-tested, not only at the next picture.
void InterfaceEvents::pictureResized(Vec2 pixels) { Overlay::fitAll(pixels); }

}  // namespace ink
