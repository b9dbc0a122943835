// The Animator's pose binding and events: which objects and fields the
// clips' curves drive, the blended pose written to them, root motion, and
// the clips' events called on the object's components.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {
namespace {

// A frame that steps over more loops than this fires each event this many
// times at most; beyond it the events would be a flood, not a rhythm.
constexpr int kMaxLoopsPerStep = 4;

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void switchByClassName(Object& o, bool enabled) {
    for (const auto& c : o.components())
        for (const ComponentInfo* info = c->info(); info; info = info->base())
            if (endsWith(info->name, "Collider")) {
                c->setEnabled(enabled);
                break;
            }
}

ColliderSwitch g_colliderSwitch = &switchByClassName;

float wrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace

void setColliderSwitch(ColliderSwitch fn) { g_colliderSwitch = fn ? fn : &switchByClassName; }

void Animator::collectEvents(const Playing& p) {
    const AnimatorState* s = stateAt(p.state);
    if (!s || s->clips.empty()) return;
    // In a blend of clips only the heaviest one's events fire, so a walk
    // blended with a run does not step twice.
    std::size_t heaviest = 0;
    if (s->clips.size() > 1) {
        blendWeights(*s, run_.weights);
        const std::vector<float>& w = run_.weights;
        heaviest = static_cast<std::size_t>(std::max_element(w.begin(), w.end()) - w.begin());
    }
    const AnimationClip* clip = clipOf(s->clips[heaviest]);
    if (!clip || clip->events.empty()) return;
    float lo = p.previous, hi = p.time;
    if (hi < lo) return;
    if (!clip->loop) {
        hi = std::min(hi, 1.0f);
        if (lo > hi || (lo == hi && !p.fresh)) return;
    }
    const int firstLoop = clip->loop ? std::max(0, static_cast<int>(std::floor(lo))) : 0;
    const int lastLoop = clip->loop ? std::min(static_cast<int>(std::floor(hi)), firstLoop + kMaxLoopsPerStep) : 0;
    for (int k = firstLoop; k <= lastLoop; ++k)
        for (const AnimationEvent& e : clip->events) {
            const float at = static_cast<float>(k) + e.time / clip->length;
            const bool after = p.fresh ? at >= lo : at > lo;
            if (after && at <= hi) {
                run_.dueEvents.push_back(&e);
                run_.dueClips.push_back(clip);
            }
        }
}

const std::vector<int>& AnimatorLayout::bindingsOf(const AnimationClip& clip) {
    auto it = clips_.find(&clip);
    if (it != clips_.end()) return it->second;
    std::vector<int> keys;
    keys.reserve(clip.curves.size());
    for (std::size_t i = 0; i < clip.curves.size(); ++i)
        keys.push_back(static_cast<int>(i) == clip.rootMotionCurve ? -1 : keyFor(clip.curves[i]));
    return clips_.emplace(&clip, std::move(keys)).first->second;
}

int AnimatorLayout::keyFor(const AnimationCurve& curve) {
    // A figure has some tens of keys and each clip is bound once, so a plain
    // search costs less than building a lookup string for every curve.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Key& k = keys_[i];
        if (k.property == curve.property && k.path == curve.path && k.component == curve.component &&
            k.field == curve.field)
            return static_cast<int>(i);
    }
    keys_.push_back({curve.path, curve.property, curve.component, curve.field});
    return static_cast<int>(keys_.size()) - 1;
}

void Animator::bindLayout(Engine* engine) {
    std::shared_ptr<AnimatorLayout> layout =
        controller && engine ? AnimationModule::of(*engine).layoutFor(*controller) : nullptr;
    const unsigned version = controller ? controller->version() : 0;
    if (layout != run_.layout) {
        run_.layout = std::move(layout);
        run_.recentClips[0] = run_.recentClips[1] = {};
        run_.touched.clear();
        run_.bindings.assign(run_.layout ? run_.layout->keys().size() : 0, Binding{});
    } else if (run_.bound != controller || run_.boundVersion != version) {
        // Another controller or other clips start from unresolved bindings,
        // so their first frame writes every stepped value afresh.
        run_.touched.clear();
        for (Binding& b : run_.bindings) b = Binding{};
    }
    run_.bound = controller;
    run_.boundVersion = version;
    // Every clip the controller can play is bound now, and the room a frame
    // of them fills is made, so that entering a state for the first time in
    // the middle of a fight allocates nothing.
    if (run_.layout && controller->graph()) roomFor(*controller, *run_.layout);
}

void Animator::makeRoomFor(const RuntimeController& other) {
    Engine* engine = scene() ? &scene()->engine() : Engine::currentOrNull();
    if (!engine || !other.graph()) return;
    std::shared_ptr<AnimatorLayout> layout = AnimationModule::of(*engine).layoutFor(other);
    roomFor(other, *layout);
    // A swap starts the other layout's bindings afresh, one per key.
    run_.bindings.reserve(layout->keys().size());
}

void Animator::roomFor(const RuntimeController& c, AnimatorLayout& layout) {
    const AnimatorController* graph = c.graph();
    std::size_t widest = 0, events = 0;
    for (const AnimatorState& st : graph->states) {
        widest = std::max(widest, st.clips.size());
        for (const BlendChild& child : st.clips)
            if (const AnimationClip* clip = c.resolve(child.clip)) {
                if (&layout == run_.layout.get())
                    cacheFor(clip);
                else
                    layout.bindingsOf(*clip);
                events = std::max(events, clip->events.size());
            }
    }
    run_.params.reserve(graph->parameters.size());
    run_.touched.reserve(std::max(run_.bindings.size(), layout.keys().size()));
    run_.weights.reserve(widest);
    // A frame collects for the state playing and the one it blends into,
    // each over at most kMaxLoopsPerStep + 1 passes of its clip.
    const std::size_t due = 2 * static_cast<std::size_t>(kMaxLoopsPerStep + 1) * events;
    run_.dueEvents.reserve(due);
    run_.dueClips.reserve(due);
    // An event goes to the few components of the object that take it.
    constexpr std::size_t kReceivers = 8;
    run_.receivers.reserve(kReceivers);
    run_.targets.reserve(kReceivers);
    // While events are sent the spare lists are out, being worked through;
    // they come back with their room.
    if (run_.firing) return;
    run_.spareEvents.reserve(due);
    run_.spareClips.reserve(due);
    run_.spareTargets.reserve(kReceivers);
}

const std::vector<int>& Animator::cacheFor(const AnimationClip* clip) {
    // A frame poses one clip, two in a blend: the last two asked for are
    // kept. The layout's lists never move once made.
    for (const Run::ClipKeys& seen : run_.recentClips)
        if (seen.clip == clip) return *seen.keys;
    const std::vector<int>& keys = run_.layout->bindingsOf(*clip);
    run_.recentClips[1] = run_.recentClips[0];
    run_.recentClips[0] = {clip, &keys};
    // A clip bound after this Animator joined the layout may have added keys.
    if (run_.bindings.size() < run_.layout->keys().size()) run_.bindings.resize(run_.layout->keys().size());
    return keys;
}

bool Animator::resolve(int binding) {
    Binding& b = run_.bindings[static_cast<std::size_t>(binding)];
    const AnimatorLayout::Key& k = run_.layout->keys()[static_cast<std::size_t>(binding)];
    if (b.target && (k.property != CurveProperty::Field || b.targetComponent)) return true;
    // Children may come and go (copies placed under a child, limbs torn
    // off), so a path that finds nothing is tried again later.
    Object* o = object().findPath(k.path);
    b.target = o;
    b.lastApplied = -1;
    if (!o) return false;
    if (k.property == CurveProperty::Field) {
        b.targetComponent.reset();
        b.fieldInfo = nullptr;
        for (const auto& c : o->components()) {
            for (const ComponentInfo* info = c->info(); info; info = info->base())
                if (info->name == k.component) {
                    b.fieldInfo = c->info()->field(k.field);
                    break;
                }
            if (b.fieldInfo) {
                b.targetComponent = c.get();
                break;
            }
        }
        if (!b.fieldInfo) {
            warnOnce("Animator on '" + object().path() + "': no field '" + k.component + "." + k.field + "' at '" +
                     k.path + "'");
            return false;
        }
    }
    return true;
}

void Animator::pose(const Playing& p, float weight) {
    const AnimatorState* s = stateAt(p.state);
    if (!s || weight <= 0) return;
    blendWeights(*s, run_.weights);
    for (std::size_t ci = 0; ci < s->clips.size(); ++ci) {
        const float w = weight * run_.weights[ci];
        if (w <= 0) continue;
        const AnimationClip* clip = clipOf(s->clips[ci]);
        if (!clip) continue;
        const float loops = clip->loop ? p.time - std::floor(p.time) : std::min(std::max(p.time, 0.0f), 1.0f);
        const float t = loops * clip->length;
        const std::vector<int>& cache = cacheFor(clip);
        // Taken once: the lists do not change while the clip is posed.
        const int* keys = cache.data();
        const AnimationCurve* curves = clip->curves.data();
        const std::size_t count = clip->curves.size();
        Binding* bindings = run_.bindings.data();
        for (std::size_t i = 0; i < count; ++i) {
            const int bi = keys[i];
            if (bi < 0) continue;
            Binding& b = bindings[bi];
            const AnimationCurve& curve = curves[i];
            Vec2 v = curve.evaluate(t);
            if (!b.touched) {
                b.touched = true;
                b.sum = {};
                b.weight = 0;
                b.bestWeight = -1;
                run_.touched.push_back(bi);
            }
            if (curve.property == CurveProperty::Rotation && b.weight > 0) {
                // Angles blend along the short way round from the first one.
                const float first = b.sum.x / b.weight;
                v.x = first + wrapDegrees(v.x - first);
            }
            b.sum += v * w;
            b.weight += w;
            if (w > b.bestWeight) {
                b.bestWeight = w;
                b.best = v;
            }
        }
    }
}

void Animator::applyPose() {
    const std::vector<AnimatorLayout::Key>& keys = run_.layout->keys();
    for (int bi : run_.touched) {
        Binding& b = run_.bindings[static_cast<std::size_t>(bi)];
        b.touched = false;
        const CurveProperty property = keys[static_cast<std::size_t>(bi)].property;
        Object* target = b.target.get();
        // Bound already (resolve's own first test), as nearly every binding
        // is after its first frame.
        if (!target || (property == CurveProperty::Field && !b.targetComponent)) {
            if (!resolve(bi)) continue;
            target = b.target.get();
        }
        Object& o = *target;
        Transform& tr = o.transform();
        // Weight the clips leave over (a curve only one side of a blend has)
        // keeps the value the property has now.
        const float rest = std::max(0.0f, 1.0f - b.weight);
        switch (property) {
        case CurveProperty::Position: {
            Vec3 lp = tr.localPosition();
            tr.setLocalPosition({b.sum.x + rest * lp.x, b.sum.y + rest * lp.y, lp.z});
            break;
        }
        case CurveProperty::Scale: {
            Vec3 ls = tr.localScale();
            tr.setLocalScale({b.sum.x + rest * ls.x, b.sum.y + rest * ls.y, ls.z});
            break;
        }
        case CurveProperty::Rotation: {
            Vec3 e = tr.localEuler();
            // With the clips' whole weight on it, the angle they give is the
            // angle: the angle there now, times nothing, only matters when
            // it is not a number or would take a zero's sign.
            constexpr float kLarge = 1e30f;
            if (rest == 0 && b.sum.x != 0 && std::fabs(b.sum.x) < kLarge && std::fabs(e.z) < kLarge) {
                tr.setLocalEuler({e.x, e.y, b.sum.x});
                break;
            }
            float now = e.z;
            if (b.weight > 0) now = b.sum.x / b.weight + wrapDegrees(now - b.sum.x / b.weight);
            tr.setLocalEuler({e.x, e.y, b.sum.x + rest * now});
            break;
        }
        case CurveProperty::Active: {
            const bool on = b.best.x > 0.5f;
            if (o.activeSelf() != on) o.setActive(on);
            break;
        }
        case CurveProperty::ColliderEnabled: {
            const float on = b.best.x > 0.5f ? 1.0f : 0.0f;
            if (b.lastApplied != on) {
                b.lastApplied = on;
                g_colliderSwitch(o, on > 0);
            }
            break;
        }
        case CurveProperty::Field: {
            const float v = b.best.x;
            if (b.lastApplied == v && b.lastApplied != -1) break;
            b.lastApplied = v;
            Component* c = b.targetComponent.get();
            if (!c || !b.fieldInfo) break;
            LoadContext ctx(scene()->engine().library(), "animation");
            // The field reads its value as content would give it: a
            // bool takes 0/1 as false/true, numbers take the value. A
            // bool field is given its bool at once: a refused number
            // would cost a thrown error at every change.
            try {
                if (b.fieldInfo->isBool)
                    b.fieldInfo->read(*c, Data::boolean(v > 0.5f), ctx);
                else
                    b.fieldInfo->read(*c, Data::real(v), ctx);
            } catch (const std::exception&) {
                try {
                    b.fieldInfo->read(*c, Data::boolean(v > 0.5f), ctx);
                } catch (const std::exception& e) {
                    warnOnce(std::string("Animator on '") + object().path() + "': " + e.what());
                }
            }
            break;
        }
        }
    }
    run_.touched.clear();
}

void Animator::moveByRoot(const Playing& p, float weight) {
    const AnimatorState* s = stateAt(p.state);
    if (!s || weight <= 0) return;
    blendWeights(*s, run_.weights);
    Vec2 delta{};
    for (std::size_t ci = 0; ci < s->clips.size(); ++ci) {
        const AnimationClip* clip = clipOf(s->clips[ci]);
        if (!clip || clip->rootMotionCurve < 0 || run_.weights[ci] <= 0) continue;
        const AnimationCurve& c = clip->curves[static_cast<std::size_t>(clip->rootMotionCurve)];
        auto at = [&](float loops) {
            const float l = clip->loop ? loops - std::floor(loops) : std::min(std::max(loops, 0.0f), 1.0f);
            return c.evaluate(l * clip->length);
        };
        Vec2 d;
        if (clip->loop && std::floor(p.time) > std::floor(p.previous)) {
            // Across the loop's end: the rest of this pass, whole passes, the
            // start of the next.
            const Vec2 whole = c.evaluate(clip->length) - c.evaluate(0);
            const float passes = std::floor(p.time) - std::floor(p.previous) - 1;
            d = (c.evaluate(clip->length) - at(p.previous)) + whole * passes + (at(p.time) - c.evaluate(0));
        } else {
            d = at(p.time) - at(p.previous);
        }
        delta += d * (weight * run_.weights[ci]);
    }
    if (delta.x == 0 && delta.y == 0) return;
    // The curve is in the object's own frame: a figure turned round walks
    // the other way.
    const Vec2 world = transform().worldMatrix().applyVector(delta);
    transform().translate({world.x, world.y, 0});
}

void Animator::fireEvents() {
    if (run_.dueEvents.empty()) return;
    // Handlers may change the animator or its object: work from copies.
    std::vector<const AnimationEvent*> events;
    std::vector<const AnimationClip*> clips;
    std::vector<Component*> targets;
    events.swap(run_.dueEvents);
    clips.swap(run_.dueClips);
    targets.swap(run_.targets);
    // While the handlers run, the lists are the spare ones, as roomy: a
    // handler that swaps the controller in (a finishing move's end) finds
    // its room made.
    run_.dueEvents.swap(run_.spareEvents);
    run_.dueClips.swap(run_.spareClips);
    run_.targets.swap(run_.spareTargets);
    ++run_.firing;
    for (std::size_t ei = 0; ei < events.size(); ++ei) {
        const AnimationEvent& e = *events[ei];
        run_.receivers.clear();
        for (const auto& c : object().components())
            if (c->info() && c->info()->op(e.op)) run_.receivers.push_back(c.get());
        if (run_.receivers.empty()) {
            warnOnce("animation event '" + e.op + "' of clip '" + clips[ei]->name() + "' has no receiver on '" +
                     object().path() + "'");
            continue;
        }
        OpArg arg;
        switch (e.kind) {
        case 1: arg = OpArg::ofFloat(e.f); break;
        case 2: arg = OpArg::ofInt(e.i); break;
        case 3: arg = OpArg::ofString(e.s); break;
        case 4: arg = OpArg::ofObject(e.object); break;
        default: break;
        }
        targets.assign(run_.receivers.begin(), run_.receivers.end());
        for (Component* c : targets) c->invoke(e.op, arg);
    }
    --run_.firing;
    events.clear();
    clips.clear();
    targets.clear();
    if (run_.spareTargets.empty()) run_.spareTargets.swap(targets);
    if (run_.spareEvents.empty()) {
        run_.spareEvents.swap(events);
        run_.spareClips.swap(clips);
    }
}

}  // namespace ink
