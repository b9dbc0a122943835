/*
 * Joins two routes to the same controls. On first run, buttons that carry no action of their own
 * get a callback that looks up its operation when pressed and invokes it. Each frame the keyboard
 * is read and turned into pointer events at those controls, sent through the control tape, so a
 * key reaches the game by way of the button and not directly. The steering and attack fields
 * remember what the keyboard is holding, so that a press is followed by one release, also when the
 * HUD is deactivated.
 */
#include "game/levels/HUDControls.h"
#include "game/core/GameSession.h"

#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlTape.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"

using ink::Input;
using ink::Key;

namespace {

// The keyboard presses controls as a pointer of its own, apart from the
// mouse (-1) and the fingers (0 and up).
constexpr int kKeyboardPointer = -10;
// Beyond the joystick's full deflection (0.15 of its width), so a key gives
// exactly ±1.
constexpr float kSteerReach = 0.25f;

struct Binding {
    const char* control;
    const char* operation;
    ink::OpArg arg;
    bool onPlayer;  // else: whichever component in the scene has it
};

// One table for the whole run: a button's callback holds a pointer into it,
// small enough to be copied on every click without allocating.
const std::vector<Binding>& clickBindings() {
    // Filled on the first call and constant from then on. The callbacks made in onFirstRun keep
    // addresses of its rows, so the vector must not grow or be reordered while the program runs.
    static const std::vector<Binding> kBindings = {
        {"Btn Jump", "Jumping", {}, true},
        {"Btn Air Attack", "AiraAttack", {}, true},
        {"Btn_Weapon_Spell", "SpecialHit", ink::OpArg::ofString("Weapon_Spell"), true},
        {"Btn_Spell1", "SpecialHit", ink::OpArg::ofString("Spell2"), true},
        {"Btn_Spell2", "SpecialHit", ink::OpArg::ofString("Spell3"), true},
        {"Btn Pause", "OnPause", {}, false},
    };
    return kBindings;
}

// Takes the first component, in the object's own order, that is enabled and whose registered type
// lists the operation. One without type information is passed over.
ink::Component* withOperation(ink::Object& o, const char* op) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && c->info() && c->info()->op(op)) return c.get();
    return nullptr;
}

// Searched afresh at every press, so no callback keeps a pointer to a player that may have been
// replaced. Without an object tagged "Player" the result is null, and call logs that.
ink::Component* findOperation(const char* op, bool onPlayer) {
    if (onPlayer) {
        ink::Object* p = ink::scene().findWithTag("Player");
        return p ? withOperation(*p, op) : nullptr;
    }
    // Depth first with a stack of its own. The last root and the last child are popped first,
    // which decides the winner if two components offer the operation. An inactive object is
    // dropped together with everything below it.
    std::vector<ink::Object*> stack;
    for (const auto& r : ink::scene().roots()) stack.push_back(r.get());
    while (!stack.empty()) {
        ink::Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (ink::Component* c = withOperation(*o, op)) return c;
        for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
    }
    return nullptr;
}

// The controls already said to do nothing, for the whole program.
struct ToldControls {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    std::vector<std::string> names;
};

// Placeholder until the operation exists: said once per control, not on
// every press.
void call(const char* control, const char* op, const ink::OpArg& arg, bool onPlayer) {
    if (ink::Component* c = findOperation(op, onPlayer)) {
        c->invoke(op, arg);
        return;
    }
    // Kept by control, not by operation: "Btn Attack" sends "Action" on press and again on
    // release, yet is logged once.
    std::vector<std::string>& told = ink::session().part<ToldControls>().names;
    for (const auto& t : told)
        if (t == control) return;
    told.emplace_back(control);
    ink::log::info(std::string("HUD: \"") + control + "\" has nothing to do yet (no " + op + ")");
}

// The event lies at the control's pivot on screen, plus the offset. An object without a
// RectTransform counts as lying at the origin.
ink::PointerEvent at(const ink::Object& o, ink::Vec2 offset = {}) {
    const auto* rt = o.get<ink::RectTransform>();
    const ink::Vec2 p = (rt ? rt->screenPivot() : ink::Vec2{}) + offset;
    return {p, kKeyboardPointer, p};
}

// Through the tape, so a replay presses the controls the keys pressed.
void pressAt(ink::PointerHandler& h, const ink::PointerEvent& e) {
    ink::ControlTape::deliver(ink::ControlEvent::Kind::Down, h, e);
}
void dragTo(ink::PointerHandler& h, const ink::PointerEvent& e) {
    ink::ControlTape::deliver(ink::ControlEvent::Kind::Drag, h, e);
}
void releaseAt(ink::PointerHandler& h, const ink::PointerEvent& e) {
    ink::ControlTape::deliver(ink::ControlEvent::Kind::Up, h, e);
}

}  // namespace

// Opposite keys cancel: A with D gives 0. A with Left is still -1, as each direction is counted
// once.
float HUDControls::keyboardAxis() {
    float axis = 0;
    if (Input::key(Key::A) || Input::key(Key::Left)) axis -= 1;
    if (Input::key(Key::D) || Input::key(Key::Right)) axis += 1;
    return axis;
}

// The HUD's own child is preferred to an object of that name elsewhere in the scene. A control
// hidden at the moment counts as absent, so its key does nothing.
ink::Object* HUDControls::control(const std::string& name) const {
    ink::Object* o = object().findChild(name);
    if (!o) o = ink::find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

void HUDControls::showKeys(bool shown) {
    keysShown_ = shown;
    for (const auto& caption : keyCaptions_)
        if (ink::Object* o = caption.get()) o->setActive(shown);
}

// The walk takes in inactive objects too, so captions under hidden controls are collected and
// follow showKeys with the rest.
void HUDControls::onFirstRun() {
    std::vector<ink::Object*> stack{&object()};
    while (!stack.empty()) {
        ink::Object* o = stack.back();
        stack.pop_back();
        if (o->name() == "Key" && o != &object()) keyCaptions_.emplace_back(o);
        for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
    }
    showKeys(!ink::Input::touchSeen());
    for (const Binding& b : clickBindings()) {
        ink::Object* o = control(b.control);
        auto* button = o ? o->get<ink::Button>() : nullptr;
        // A button already given a click action in the scene keeps it alone; adding the binding as
        // well would make one press act twice.
        if (!button || !button->onClick.empty()) continue;
        const Binding* binding = &b;
        button->clicked.push_back(
            [binding] { call(binding->control, binding->operation, binding->arg, binding->onPlayer); });
    }
    if (ink::Object* o = control("Btn Attack"))
        if (auto* h = o->get<ink::HoldButton>(); h && h->onDown.empty()) {
            // The argument tells the operation which edge it is: 1 when the button goes down, 0
            // when it comes up.
            h->downCallbacks.push_back([] { call("Btn Attack", "Action", ink::OpArg::ofInt(1), true); });
            h->upCallbacks.push_back([] { call("Btn Attack", "Action", ink::OpArg::ofInt(0), true); });
        }
}

// Acts on changes only. From 0 to 1 it presses at the pivot and drags right; from 1 to -1 it drags
// across without letting go; back to 0 it releases. With a width of 200 and a canvas scale of 1
// the drag is 50 long, past the full deflection at 30.
void HUDControls::steer(float axis) {
    if (axis == steering_) return;
    ink::Object* o = control(joystick);
    ink::PointerHandler* h = o ? ink::Pointers::handlerFor(*o) : nullptr;
    const auto* rt = o ? o->get<ink::RectTransform>() : nullptr;
    if (h && rt) {
        const float reach = rt->rect().width * kSteerReach * ink::RectTransform::canvasScale;
        if (steering_ == 0) pressAt(*h, at(*o));
        if (axis != 0)
            dragTo(*h, at(*o, {axis * reach, 0}));
        else
            releaseAt(*h, at(*o));
    }
    steering_ = axis;
}

// Down and up are delivered within the same frame, at the same point, so the control sees a
// complete click.
void HUDControls::tap(const std::string& name) {
    ink::Object* o = control(name);
    ink::PointerHandler* h = o ? ink::Pointers::handlerFor(*o) : nullptr;
    if (!h) return;
    pressAt(*h, at(*o));
    releaseAt(*h, at(*o));
}

void HUDControls::hold(const std::string& name, bool down) {
    ink::Object* o = control(name);
    ink::PointerHandler* h = o ? ink::Pointers::handlerFor(*o) : nullptr;
    if (!h) return;
    if (down)
        pressAt(*h, at(*o));
    else
        releaseAt(*h, at(*o));
}

void HUDControls::onFrame() {
    ink::ControlTape::mark();
    // Goes one way: once a touch has hidden the captions, nothing here shows them again.
    if (keysShown_ && Input::touchSeen()) showKeys(false);
    steer(keyboardAxis());
    if (Input::keyDown(Key::W) || Input::keyDown(Key::Up) || Input::keyDown(Key::Space)) tap("Btn Jump");
    const bool attack = Input::key(Key::J);
    // The key's state is compared with the last one sent, so a long hold gives one press at its
    // start and one release at its end, not one each frame.
    if (attack != attackHeld_) {
        hold("Btn Attack", attack);
        attackHeld_ = attack;
    }
    if (Input::keyDown(Key::U)) tap("Btn Air Attack");
    if (Input::keyDown(Key::Num1)) tap("Btn_Weapon_Spell");
    if (Input::keyDown(Key::Num2)) tap("Btn_Spell1");
    if (Input::keyDown(Key::Num3)) tap("Btn_Spell2");
    // This control has no row in clickBindings, so the key does whatever the button itself was set
    // up to do.
    if (Input::keyDown(Key::H)) tap("Btn Potion");
    if (Input::keyDown(Key::Escape)) tap("Btn Pause");
}

void HUDControls::onDeactivate() {
    ink::ControlTape::mark();
    // Let go of what the keyboard holds, so nothing stays pressed.
    steer(0);
    // Both held states end at rest, so a key still down when the HUD comes back is seen as a
    // change by onFrame and pressed anew.
    if (attackHeld_) hold("Btn Attack", false);
    attackHeld_ = false;
}

INK_COMPONENT(HUDControls) { c.field("joystick", &HUDControls::joystick); }
