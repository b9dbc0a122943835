/*
 * Steps an image through a list of colours with a routine that restarts on each activation, and
 * hides another kind of object once, at its creation.
 */
#include "game/dev/DisplayHelpers.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"

INK_COMPONENT(KadroPerelistivatelEba) { c.field("frames", &KadroPerelistivatelEba::frames); }

INK_COMPONENT(FitterEnableGameobjekt) {}

void KadroPerelistivatelEba::onCreate() { image = object().get<ink::Image>(); }

void KadroPerelistivatelEba::onActivate() {
    // Ends the earlier loop first, so that two never write to one image; the new one begins again
    // at frame 0.
    stopRoutine(corutinkO);
    if (frames.empty()) return;
    corutinkO = startRoutine(Play());
}

ink::Routine KadroPerelistivatelEba::Play() {
    // A list emptied while playing ends the loop rather than wrapping by 0.
    for (std::size_t i = 0; i < frames.size(); i = (i + 1) % frames.size()) {
        if (ink::Image* img = image.get()) img->color = frames[i];
        co_await ink::WaitGame{kFrameSeconds};
        if (frames.empty()) break;
    }
}

void FitterEnableGameobjekt::onCreate() {
    object().setActive(false);
    // Kept last, as nothing of this component may be used after its removal.
    object().removeComponent(*this);
}
