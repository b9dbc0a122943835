#include "engine/ui/ControlTape.h"

#include <limits>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/scene/StaticState.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"

namespace ink {
namespace {

struct TapeState {
    std::vector<ControlEvent>* sink = nullptr;
    std::vector<ControlEvent> events;
    std::size_t next = 0;
    bool playing = false;
    bool handing = false;  // inside the replay's own delivery
    int missed = 0;
    std::uint64_t frame = 0;
    int slot = ControlEvent::kBetweenFrames;
};
TapeState g_tape;
std::uint64_t g_presses = 0;

std::uint64_t frameNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().frameCount() : 0;
}

// A frame that began since the last stamp starts its slots again.
void follow() {
    const std::uint64_t f = frameNow();
    if (f == g_tape.frame) return;
    g_tape.frame = f;
    g_tape.slot = ControlEvent::kBetweenFrames;
}

// A control let go of while inactive still hears its release (as Pointers
// does it), so the handler is looked for whatever its state.
PointerHandler* anyHandler(Object& o) {
    if (PointerHandler* h = Pointers::handlerFor(o)) return h;
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return h;
    return nullptr;
}

void handOver(const ControlEvent& ev) {
    Object* o = ControlTape::findPath(ev.control);
    PointerHandler* h = o ? anyHandler(*o) : nullptr;
    if (!h) {
        ++g_tape.missed;
        return;
    }
    RectTransform::canvasScale = ev.canvasScale;
    RectTransform::canvasSize = ev.canvasSize;
    const PointerEvent pe{ev.position, ev.pointerId, ev.pressPosition};
    g_tape.handing = true;
    if (ev.kind == ControlEvent::Kind::Down) ++g_presses;
    switch (ev.kind) {
    case ControlEvent::Kind::Down: h->onPointerDown(pe); break;
    case ControlEvent::Kind::Drag: h->onPointerDrag(pe); break;
    case ControlEvent::Kind::Up: h->onPointerUp(pe); break;
    }
    g_tape.handing = false;
}

// What came between frames N and N+1 came after everything inside frame N.
int rank(int slot) { return slot == ControlEvent::kBetweenFrames ? std::numeric_limits<int>::max() : slot; }

// Everything taped up to the replay's place now; an event whose place went
// by (the run already differs) goes at the first chance after it.
void handOverDue() {
    auto& t = g_tape;
    while (t.next < t.events.size()) {
        const ControlEvent& ev = t.events[t.next];
        if (ev.frame > t.frame || (ev.frame == t.frame && rank(ev.slot) > rank(t.slot))) break;
        ++t.next;
        handOver(ev);
    }
}

Object* findIn(Object& o, std::string_view path) {
    const auto cut = path.find('/');
    const std::string_view head = path.substr(0, cut);
    if (o.name() != head) return nullptr;
    if (cut == std::string_view::npos) return &o;
    const std::string_view rest = path.substr(cut + 1);
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (Object* found = findIn(*o.child(i), rest)) return found;
    return nullptr;
}

}  // namespace

void ControlTape::deliver(ControlEvent::Kind kind, PointerHandler& handler, const PointerEvent& e) {
    // While a replay plays, the only hands on the controls are the tape's.
    if (g_tape.playing) return;
    if (g_tape.sink) {
        if (const auto* c = dynamic_cast<Component*>(&handler)) {
            follow();
            g_tape.sink->push_back({g_tape.frame, g_tape.slot, kind, pathOf(c->object()), e.pointerId, e.position,
                                    e.pressPosition, RectTransform::canvasScale, RectTransform::canvasSize});
        }
    }
    if (kind == ControlEvent::Kind::Down) ++g_presses;
    switch (kind) {
    case ControlEvent::Kind::Down: handler.onPointerDown(e); break;
    case ControlEvent::Kind::Drag: handler.onPointerDrag(e); break;
    case ControlEvent::Kind::Up: handler.onPointerUp(e); break;
    }
}

void ControlTape::record(std::vector<ControlEvent>* sink) {
    stop();
    g_tape.sink = sink;
}

void ControlTape::play(std::vector<ControlEvent> events) {
    stop();
    g_tape.events = std::move(events);
    g_tape.playing = true;
}

void ControlTape::stop() {
    const int missed = g_tape.missed;
    g_tape = TapeState{};
    g_tape.missed = missed;
}

bool ControlTape::playing() { return g_tape.playing; }
int ControlTape::missed() { return g_tape.missed; }
std::uint64_t ControlTape::presses() { return g_presses; }

void ControlTape::betweenFrames() {
    g_tape.frame = frameNow();
    g_tape.slot = ControlEvent::kBetweenFrames;
    if (g_tape.playing) handOverDue();
}

void ControlTape::mark() {
    if (g_tape.handing) return;
    follow();
    ++g_tape.slot;
    if (g_tape.playing) handOverDue();
}

std::string ControlTape::pathOf(const Object& o) {
    std::string path = o.name();
    for (const Object* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

Object* ControlTape::findPath(const std::string& path) {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    for (const auto& root : e->scene().roots())
        if (Object* found = findIn(*root, path)) return found;
    return nullptr;
}

INK_STATIC_RESET(ControlTape) {
    g_tape = TapeState{};
    g_presses = 0;
}

}  // namespace ink
