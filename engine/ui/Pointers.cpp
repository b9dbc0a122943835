#include "engine/ui/Pointers.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"
#include "engine/ui/ControlTape.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ink {
namespace {

struct Pressed {
    int id;
    Ref<Component> handler;
    Vec2 pressPosition;
};
std::vector<Pressed> g_pressed;

PointerHandler* handlerOf(Component& c) { return c.isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(&c) : nullptr; }

bool takesHits(const Object& o) {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
        if (dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

bool isModal(const Object& o) {
    const RectTransform* rt = o.get<RectTransform>();
    return rt && rt->modal && rt->isActiveAndEnabled();
}

Pressed* find(int id) {
    for (auto& p : g_pressed)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

Object* Pointers::hitTest(Vec2 screen) {
    Engine* e = Engine::currentOrNull();
    if (!e || !(RectTransform::canvasScale > 0)) return nullptr;
    const Vec2 canvasPoint = screen / RectTransform::canvasScale;
    // Hits are tried in drawing order, so the last one found is the one on
    // top; a modal panel is hit wherever the point is.
    Object* top = nullptr;
    forEachInDrawOrder(e->scene(), [&](Object& o) {
        const RectTransform* rt = o.get<RectTransform>();
        if (!rt) return;
        if (isModal(o) || (takesHits(o) && rt->canvasRect().contains(canvasPoint))) top = &o;
    });
    return top;
}

PointerHandler* Pointers::handlerFor(Object& hit) {
    for (Object* o = &hit; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (PointerHandler* h = handlerOf(*c)) return h;
        // What lies under a modal panel hears nothing through it.
        if (isModal(*o)) return nullptr;
    }
    return nullptr;
}

void Pointers::down(const PointerEvent& e) {
    // A second press of the same pointer without a release (a lost event)
    // ends the first one, so no control stays held for ever.
    if (find(e.pointerId)) up(e);
    Object* hit = hitTest(e.position);
    if (!hit) return;
    PointerHandler* h = handlerFor(*hit);
    if (!h) return;
    auto* c = dynamic_cast<Component*>(h);
    g_pressed.push_back({e.pointerId, Ref<Component>(c), e.position});
    PointerEvent ev = e;
    ev.pressPosition = e.position;
    ControlTape::deliver(ControlEvent::Kind::Down, *h, ev);
}

namespace {

// The scrolling area around a control that a press on it should become the
// drag of, once the pointer has moved this far (canvas units).
constexpr float kDragThreshold = 24;

PointerHandler* scrollerAround(Component& control, Component*& scroller) {
    for (Object* o = control.object().parent(); o; o = o->parent()) {
        for (const auto& c : o->components())
            if (PointerHandler* h = handlerOf(*c); h && h->scrollsContents()) {
                scroller = c.get();
                return h;
            }
        if (isModal(*o)) return nullptr;
    }
    return nullptr;
}

}  // namespace

void Pointers::move(const PointerEvent& e) {
    Pressed* p = find(e.pointerId);
    if (!p) return;
    Component* c = p->handler.get();
    PointerHandler* h = c ? handlerOf(*c) : nullptr;
    if (!h) return;
    const float moved = (e.position - p->pressPosition).length() / std::max(RectTransform::canvasScale, 1e-6f);
    Component* scroller = nullptr;
    if (!h->scrollsContents() && moved > kDragThreshold)
        if (PointerHandler* area = scrollerAround(*c, scroller)) {
            // The control lets go far off itself, which is no click; the
            // area takes the pointer from where it went down.
            PointerEvent off = e;
            off.position = {-1e9f, -1e9f};
            off.pressPosition = p->pressPosition;
            ControlTape::deliver(ControlEvent::Kind::Up, *h, off);
            p->handler = Ref<Component>(scroller);
            h = area;
            PointerEvent down = e;
            down.position = p->pressPosition;
            down.pressPosition = p->pressPosition;
            ControlTape::deliver(ControlEvent::Kind::Down, *h, down);
        }
    PointerEvent ev = e;
    ev.pressPosition = p->pressPosition;
    ControlTape::deliver(ControlEvent::Kind::Drag, *h, ev);
}

void Pointers::up(const PointerEvent& e) {
    for (std::size_t i = 0; i < g_pressed.size(); ++i) {
        if (g_pressed[i].id != e.pointerId) continue;
        const Pressed p = g_pressed[i];
        g_pressed.erase(g_pressed.begin() + static_cast<std::ptrdiff_t>(i));
        Component* c = p.handler.get();
        // A control deactivated while held still hears its release, so it
        // does not stay pressed when it comes back.
        auto* h = c ? dynamic_cast<PointerHandler*>(c) : nullptr;
        if (!h) return;
        PointerEvent ev = e;
        ev.pressPosition = p.pressPosition;
        ControlTape::deliver(ControlEvent::Kind::Up, *h, ev);
        return;
    }
}

void Pointers::cancelAll() {
    while (!g_pressed.empty()) {
        const Pressed p = g_pressed.back();
        // Far off every control, so a cancelled press never counts as a click.
        up(PointerEvent{Vec2{-1e9f, -1e9f}, p.id, p.pressPosition});
    }
}

int Pointers::pressedCount() { return static_cast<int>(g_pressed.size()); }

INK_STATIC_RESET(Pointers) { g_pressed.clear(); }

}  // namespace ink
