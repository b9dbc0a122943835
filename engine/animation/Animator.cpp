#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"
#include "engine/log/Log.h"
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

// ---------------------------------------------------------------- module

AnimationModule& AnimationModule::of(Engine& engine) {
    if (auto* m = engine.module<AnimationModule>()) return *m;
    auto m = std::make_unique<AnimationModule>();
    AnimationModule& ref = *m;
    engine.addModule(std::move(m));
    return ref;
}

void AnimationModule::add(Animator& a) {
    animators_.push_back(&a);
    ++live_;
}

void AnimationModule::remove(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    *it = nullptr;
    --live_;
    dirty_ = true;
}

void AnimationModule::animate(float seconds) {
    // Animators that start during the pass wait for the next one; those that
    // stop are skipped, and the list closes up afterwards.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->update(seconds);
    if (dirty_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        dirty_ = false;
    }
}

// ---------------------------------------------------------------- animator

Animator::~Animator() {
    if (run_.registered)
        if (Engine* e = Engine::currentOrNull())
            if (auto* m = e->module<AnimationModule>()) m->remove(*this);
}

void Animator::onActivate() {
    if (!run_.registered) {
        AnimationModule::of(scene()->engine()).add(*this);
        run_.registered = true;
    }
    // Re-enabled Animators start over from the default state, as they do
    // when first run.
    run_.synced = nullptr;
    syncController();
}

void Animator::onDeactivate() {
    if (run_.registered) {
        if (auto* m = scene()->engine().module<AnimationModule>()) m->remove(*this);
        run_.registered = false;
    }
}

void Animator::setController(RuntimeController* c) {
    if (run_.graph && run_.current.state >= 0) {
        callExit(run_.current.state);
        if (run_.blending) callExit(run_.next.state);
    }
    controller = c;
    run_.synced = nullptr;
    run_.graph = nullptr;
    syncController();
}

void Animator::syncController() {
    if (run_.synced == controller && (!controller || run_.syncedVersion == controller->version())) return;
    const AnimatorController* g = controller ? controller->graph() : nullptr;
    run_.clipCache.clear();
    const bool sameGraph = run_.synced && g == run_.graph;
    run_.synced = controller;
    run_.syncedVersion = controller ? controller->version() : 0;
    if (!sameGraph) {
        run_.graph = g;
        resetParameters();
        enterDefault();
    }
    // Bind every clip the controller can play now, so that entering a state
    // for the first time in the middle of a fight allocates nothing.
    if (run_.graph)
        for (const AnimatorState& st : run_.graph->states)
            for (const BlendChild& child : st.clips)
                if (const AnimationClip* clip = clipOf(child)) cacheFor(clip);
}

void Animator::resetParameters() {
    run_.params.clear();
    if (!run_.graph) return;
    for (const AnimatorParameter& p : run_.graph->parameters) run_.params.push_back(p.defaultValue);
}

void Animator::enterDefault() {
    run_.blending = false;
    run_.next = {};
    run_.current = {};
    if (!run_.graph || run_.graph->states.empty()) return;
    run_.current.state = run_.graph->defaultState;
    callEnter(run_.current.state);
}

const AnimatorState* Animator::stateAt(int index) const {
    if (!run_.graph || index < 0 || index >= static_cast<int>(run_.graph->states.size())) return nullptr;
    return &run_.graph->states[static_cast<std::size_t>(index)];
}

void Animator::warnOnce(const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    log::error(message);
}

int Animator::parameterIndex(std::string_view name, ParameterType type) const {
    const int i = run_.graph ? run_.graph->findParameter(name) : -1;
    if (i < 0 || run_.graph->parameters[static_cast<std::size_t>(i)].type != type) {
        if (controller)
            warnOnce("Animator on '" + object().path() + "': controller '" + controller->name() +
                     "' has no parameter '" + std::string(name) + "' of that kind");
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterIndex(name, ParameterType::Bool); i >= 0) run_.params[static_cast<std::size_t>(i)] = value;
}
void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameterIndex(name, ParameterType::Float); i >= 0) run_.params[static_cast<std::size_t>(i)] = value;
}
void Animator::setTrigger(std::string_view name) {
    if (int i = parameterIndex(name, ParameterType::Trigger); i >= 0) run_.params[static_cast<std::size_t>(i)] = 1;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterIndex(name, ParameterType::Trigger); i >= 0) run_.params[static_cast<std::size_t>(i)] = 0;
}
bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Bool);
    return i >= 0 && run_.params[static_cast<std::size_t>(i)] > 0.5f;
}
float Animator::getFloat(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Float);
    return i >= 0 ? run_.params[static_cast<std::size_t>(i)] : 0.0f;
}
bool Animator::hasParameter(std::string_view name) const { return run_.graph && run_.graph->findParameter(name) >= 0; }

bool Animator::play(std::string_view state, float normalizedTime) {
    const int i = run_.graph ? run_.graph->findState(state) : -1;
    if (i < 0) {
        log::error("Animator on '" + object().path() + "': no state named '" + std::string(state) + "'");
        return false;
    }
    return play(run_.graph->states[static_cast<std::size_t>(i)].hash, normalizedTime);
}

bool Animator::play(int stateHash, float normalizedTime) {
    syncController();
    const int i = run_.graph ? run_.graph->findStateByHash(stateHash) : -1;
    if (i < 0) {
        log::error("Animator on '" + object().path() + "': no state with hash " + std::to_string(stateHash));
        return false;
    }
    if (run_.current.state >= 0) callExit(run_.current.state);
    if (run_.blending) callExit(run_.next.state);
    run_.blending = false;
    run_.next = {};
    run_.current = {i, normalizedTime, normalizedTime, true};
    callEnter(i);
    return true;
}

bool Animator::crossFade(std::string_view state, float duration) {
    syncController();
    const int i = run_.graph ? run_.graph->findState(state) : -1;
    if (i < 0) {
        log::error("Animator on '" + object().path() + "': no state named '" + std::string(state) + "'");
        return false;
    }
    if (run_.blending) finishBlend();
    begin(i, duration, 0);
    return true;
}

int Animator::currentStateHash() const {
    const AnimatorState* s = stateAt(run_.current.state);
    return s ? s->hash : 0;
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    const AnimatorState* s = stateAt(run_.current.state);
    return s ? s->name : kNone;
}

int Animator::nextStateHash() const {
    const AnimatorState* s = run_.blending ? stateAt(run_.next.state) : nullptr;
    return s ? s->hash : 0;
}

const AnimationClip* Animator::clipOf(const BlendChild& child) const {
    return controller ? controller->resolve(child.clip) : child.clip;
}

std::vector<const AnimationClip*> Animator::currentClips() const {
    std::vector<const AnimationClip*> out;
    if (const AnimatorState* s = stateAt(run_.current.state))
        for (const BlendChild& c : s->clips)
            if (const AnimationClip* clip = clipOf(c)) out.push_back(clip);
    return out;
}

std::vector<std::string> Animator::currentClipNames() const {
    std::vector<std::string> out;
    for (const AnimationClip* c : currentClips()) out.push_back(c->name());
    return out;
}

void Animator::blendWeights(const AnimatorState& s, std::vector<float>& out) const {
    out.assign(s.clips.size(), 0.0f);
    if (s.clips.empty()) return;
    if (s.clips.size() == 1 || s.blendParameter < 0) {
        out[0] = 1;
        return;
    }
    const float v = run_.params[static_cast<std::size_t>(s.blendParameter)];
    if (v <= s.clips.front().threshold) {
        out.front() = 1;
        return;
    }
    if (v >= s.clips.back().threshold) {
        out.back() = 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < s.clips.size(); ++i) {
        const float a = s.clips[i].threshold, b = s.clips[i + 1].threshold;
        if (v >= a && v <= b) {
            const float t = (v - a) / (b - a);
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
}

float Animator::stateLength(const AnimatorState& s) const {
    if (s.clips.size() == 1) {
        const AnimationClip* c = clipOf(s.clips[0]);
        return c ? c->length : 1.0f;
    }
    std::vector<float> w;
    blendWeights(s, w);
    float len = 0;
    for (std::size_t i = 0; i < s.clips.size(); ++i)
        if (const AnimationClip* c = clipOf(s.clips[i])) len += w[i] * c->length;
    return len > 0 ? len : 1.0f;
}

bool Animator::stateLoops(const AnimatorState& s) const {
    const AnimationClip* c = s.clips.empty() ? nullptr : clipOf(s.clips[0]);
    return c && c->loop;
}

void Animator::advance(Playing& p, float seconds) {
    const AnimatorState* s = stateAt(p.state);
    if (!s) return;
    p.previous = p.time;
    p.time += seconds * s->speed / stateLength(*s);
    collectEvents(p);
    p.fresh = false;
}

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

bool Animator::conditionsHold(const AnimatorTransition& t, const Playing& p) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = run_.params[static_cast<std::size_t>(c.parameter)];
        switch (c.mode) {
            case AnimatorCondition::Mode::If: if (!(v > 0.5f)) return false; break;
            case AnimatorCondition::Mode::IfNot: if (v > 0.5f) return false; break;
            case AnimatorCondition::Mode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimatorCondition::Mode::Less: if (!(v < c.threshold)) return false; break;
        }
    }
    if (t.hasExitTime) {
        const AnimatorState* s = stateAt(p.state);
        if (s && stateLoops(*s) && t.exitTime < 1) {
            // Each loop passes the exit point once.
            const float k = std::floor(p.time - t.exitTime);
            const float at = k + t.exitTime;
            if (!(at <= p.time && (p.fresh ? at >= p.previous : at > p.previous))) return false;
        } else if (p.time < t.exitTime) {
            return false;
        }
    }
    return true;
}

bool Animator::tryTransitions() {
    const AnimatorState* s = stateAt(run_.current.state);
    if (!s) return false;
    const AnimatorTransition* chosen = nullptr;
    for (int ti : run_.graph->anyStateTransitions) {
        const AnimatorTransition& t = run_.graph->transitions[static_cast<std::size_t>(ti)];
        if (t.to == run_.current.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t, run_.current)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen)
        for (int ti : s->transitions) {
            const AnimatorTransition& t = run_.graph->transitions[static_cast<std::size_t>(ti)];
            if (conditionsHold(t, run_.current)) {
                chosen = &t;
                break;
            }
        }
    if (!chosen) return false;
    // A transition uses up the triggers it tested; others stay set.
    for (const AnimatorCondition& c : chosen->conditions)
        if (run_.graph->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
            run_.params[static_cast<std::size_t>(c.parameter)] = 0;
    begin(chosen->to, chosen->duration, chosen->offset);
    return true;
}

void Animator::begin(int state, float duration, float offset) {
    if (duration <= 0) {
        callExit(run_.current.state);
        run_.current = {state, offset, offset, true};
        callEnter(state);
        return;
    }
    run_.next = {state, offset, offset, true};
    run_.blending = true;
    run_.blendElapsed = 0;
    run_.blendDuration = duration;
    callEnter(state);
}

void Animator::finishBlend() {
    if (!run_.blending) return;
    run_.blending = false;
    const int left = run_.current.state;
    run_.current = run_.next;
    run_.next = {};
    callExit(left);
}

void Animator::callEnter(int state) {
    if (const AnimatorState* s = stateAt(state))
        for (StateBehaviour* b : s->behaviours) b->onEnter(*this, *s);
}

void Animator::callExit(int state) {
    if (const AnimatorState* s = stateAt(state))
        for (StateBehaviour* b : s->behaviours) b->onExit(*this, *s);
}

Animator::ClipCache& Animator::cacheFor(const AnimationClip* clip) {
    auto it = run_.clipCache.find(clip);
    if (it != run_.clipCache.end()) return it->second;
    ClipCache cache;
    cache.bindings.reserve(clip->curves.size());
    for (std::size_t i = 0; i < clip->curves.size(); ++i)
        cache.bindings.push_back(static_cast<int>(i) == clip->rootMotionCurve ? -1 : bindingFor(clip->curves[i]));
    return run_.clipCache.emplace(clip, std::move(cache)).first->second;
}

int Animator::bindingFor(const AnimationCurve& curve) {
    std::string key = curve.path;
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(curve.property));
    key += curve.component;
    key += '\x1f';
    key += curve.field;
    if (auto it = run_.bindingIndex.find(key); it != run_.bindingIndex.end()) return it->second;
    Binding b;
    b.path = curve.path;
    b.property = curve.property;
    b.component = curve.component;
    b.field = curve.field;
    run_.bindings.push_back(std::move(b));
    const int index = static_cast<int>(run_.bindings.size()) - 1;
    run_.bindingIndex.emplace(std::move(key), index);
    return index;
}

bool Animator::resolve(Binding& b) {
    if (b.target && (b.property != CurveProperty::Field || b.targetComponent)) return true;
    // Children may come and go (copies placed under a child, limbs torn
    // off), so a path that finds nothing is tried again later.
    Object* o = object().findPath(b.path);
    b.target = o;
    b.lastApplied = -1;
    if (!o) return false;
    if (b.property == CurveProperty::Field) {
        b.targetComponent.reset();
        b.fieldInfo = nullptr;
        for (const auto& c : o->components()) {
            for (const ComponentInfo* info = c->info(); info; info = info->base())
                if (info->name == b.component) {
                    b.fieldInfo = c->info()->field(b.field);
                    break;
                }
            if (b.fieldInfo) {
                b.targetComponent = c.get();
                break;
            }
        }
        if (!b.fieldInfo) {
            warnOnce("Animator on '" + object().path() + "': no field '" + b.component + "." + b.field + "' at '" +
                     b.path + "'");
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
        ClipCache& cache = cacheFor(clip);
        for (std::size_t i = 0; i < clip->curves.size(); ++i) {
            const int bi = cache.bindings[i];
            if (bi < 0) continue;
            Binding& b = run_.bindings[static_cast<std::size_t>(bi)];
            const AnimationCurve& curve = clip->curves[i];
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
    for (int bi : run_.touched) {
        Binding& b = run_.bindings[static_cast<std::size_t>(bi)];
        b.touched = false;
        if (!resolve(b)) continue;
        Object& o = *b.target;
        Transform& tr = o.transform();
        // Weight the clips leave over (a curve only one side of a blend has)
        // keeps the value the property has now.
        const float rest = std::max(0.0f, 1.0f - b.weight);
        switch (b.property) {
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
                // bool takes 0/1 as false/true, numbers take the value.
                try {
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
    events.swap(run_.dueEvents);
    clips.swap(run_.dueClips);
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
        const std::vector<Component*> targets = run_.receivers;
        for (Component* c : targets) c->invoke(e.op, arg);
    }
    events.clear();
    clips.clear();
    if (run_.dueEvents.empty()) {
        run_.dueEvents.swap(events);
        run_.dueClips.swap(clips);
    }
}

void Animator::update(float seconds) {
    syncController();
    if (!run_.graph || run_.current.state < 0) return;
    const float dt = seconds * speed;

    advance(run_.current, dt);
    if (run_.blending) {
        advance(run_.next, dt);
        run_.blendElapsed += dt;
        if (run_.blendElapsed >= run_.blendDuration) finishBlend();
    }
    if (!run_.blending) tryTransitions();

    const float nextWeight = run_.blending ? std::min(1.0f, run_.blendElapsed / run_.blendDuration) : 0.0f;
    pose(run_.current, 1 - nextWeight);
    if (run_.blending) pose(run_.next, nextWeight);
    applyPose();
    if (applyRootMotion) {
        moveByRoot(run_.current, 1 - nextWeight);
        if (run_.blending) moveByRoot(run_.next, nextWeight);
    }
    fireEvents();
}

INK_COMPONENT(Animator) {
    c.field("controller", &Animator::controller);
    c.field("applyRootMotion", &Animator::applyRootMotion);
    c.field("speed", &Animator::speed);
}

}  // namespace ink
