/*
 * Lets the player move and scale the HUD's controls and stores the result. onFirstRun brings the
 * HUD and its controls into view, remembering which were active, and copies the saved layout into
 * working_. Presses select a control; drags and the size buttons change its entry in working_, and
 * show() passes that through the HUD's preview and takes back what it returns. Nothing is saved
 * before Done; close() then puts the remembered visibility back and destroys the object.
 */
#include "game/levels/ControlsLayoutMode.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/HandedLayout.h"
#include "game/levels/PanelPause.h"
#include "game/levels/UI.h"

INK_COMPONENT(ControlsLayoutMode) {
    c.op("Bigger", &ControlsLayoutMode::Bigger);
    c.op("Smaller", &ControlsLayoutMode::Smaller);
    c.op("Reset", &ControlsLayoutMode::Reset);
    c.op("Done", &ControlsLayoutMode::Done);
}

HandedLayout* ControlsLayoutMode::hud() { return hud_.get(); }

void ControlsLayoutMode::onFirstRun() {
    // The HUD hides under the pause panel; look under the level's interface
    // first, where it is found even while hidden.
    ink::Object* o = UI::instance ? UI::instance->object().findChild("HUD") : nullptr;
    if (!o) o = ink::find("HUD");
    hud_ = o ? o->get<HandedLayout>() : nullptr;
    if (!hud_) {
        ink::log::error("ControlsLayoutMode: no HUD to lay out");
        // With no HUD, close() skips the restoring part and still shows the returnTo panel again,
        // so the player is not left without a screen.
        close();
        return;
    }
    hudWasActive_ = o->activeSelf();
    o->setActive(true);
    // Opened from the pause, the panel's buttons would cover the controls
    // being moved; the panel itself stays, so the game stays stopped.
    if (PanelPause* pause = ink::scene().findFirst<PanelPause>())
        if (ink::Object* buttons = pause->object().findChild("Buttons"); buttons && buttons->activeSelf()) {
            buttons->setActive(false);
            pauseButtons_ = buttons;
        }
    // Each control's own active flag is noted before it is switched on, since close() needs the
    // old value.
    for (ink::RectTransform* r : hud_->controlRects()) {
        wasActive_.emplace_back(&r->object(), r->object().activeSelf());
        r->object().setActive(true);
    }
    working_ = Comfort::Controls();
    show();
}

// Finds the control's entry or adds one with no offset and scale 1. The reference points into
// working_, so it must not be kept across show(), which replaces that list, or across another
// entry() that may grow it.
Comfort::ControlPlace& ControlsLayoutMode::entry(const std::string& name) {
    const auto at = std::find_if(working_.begin(), working_.end(), [&](const auto& p) { return p.name == name; });
    if (at != working_.end()) return *at;
    return working_.emplace_back(Comfort::ControlPlace{name, {}, 1});
}

void ControlsLayoutMode::show() {
    if (HandedLayout* h = hud()) working_ = h->preview(working_);
}

void ControlsLayoutMode::onPointerDown(const ink::PointerEvent& e) {
    HandedLayout* h = hud();
    // The scale is a divisor below, so zero must be turned away. With a scale of 2, a press at 300
    // pixels lies at 150 canvas units.
    if (!h || !(ink::RectTransform::canvasScale > 0)) return;
    const ink::Vec2 at = e.position / ink::RectTransform::canvasScale;
    // Cleared first, so a press beside all controls leaves nothing selected and the later drag and
    // size calls do nothing.
    selected_.clear();
    // Controls drawn later lie on top: the last one under the finger wins.
    const std::vector<ink::RectTransform*> rects = h->controlRects();
    for (auto r = rects.rbegin(); r != rects.rend(); ++r)
        if ((*r)->canvasRect().contains(at)) {
            selected_ = (*r)->object().name();
            break;
        }
    last_ = at;
}

void ControlsLayoutMode::onPointerDrag(const ink::PointerEvent& e) {
    if (selected_.empty() || !(ink::RectTransform::canvasScale > 0)) return;
    const ink::Vec2 at = e.position / ink::RectTransform::canvasScale;
    entry(selected_).offset += at - last_;
    // Each drag adds only the movement since the last event, so the reference point has to move
    // along; otherwise earlier movement would be added again.
    last_ = at;
    show();
}

void ControlsLayoutMode::Bigger() {
    if (selected_.empty()) return;
    // Steps multiply: two presses from scale 1 give 1.15, then 1.3225, before the preview has its
    // say. Smaller divides by the same factor.
    entry(selected_).scale *= kScaleStep;
    show();
}

void ControlsLayoutMode::Smaller() {
    if (selected_.empty()) return;
    entry(selected_).scale /= kScaleStep;
    show();
}

void ControlsLayoutMode::Reset() {
    // Only the working copy is emptied; the stored layout stays until Done.
    working_.clear();
    show();
}

void ControlsLayoutMode::Done() {
    // Controls left where the hand's layout puts them need no entry.
    std::erase_if(working_, [](const Comfort::ControlPlace& p) { return p.offset == ink::Vec2{} && p.scale == 1; });
    Comfort::SetControls(working_);
    close();
}

void ControlsLayoutMode::close() {
    if (HandedLayout* h = hud()) {
        h->restore();
        // A control may have been destroyed in the meantime, so each handle is checked before its
        // flag is put back.
        for (const auto& [control, active] : wasActive_)
            if (ink::Object* c = control.get()) c->setActive(active);
        h->object().setActive(hudWasActive_);
    }
    if (ink::Object* buttons = pauseButtons_.get()) buttons->setActive(true);
    if (ink::Object* back = returnTo.get()) back->setActive(true);
    ink::scene().destroy(object());
}
