// The Animator's state machine: parameters, states, transitions, blends and
// the states' enter and exit calls.
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Object.h"

namespace ink {

// Returns at once while the controller pointer and its version are unchanged. Otherwise the layout
// is bound again, but parameters and the playing state are reset only if the graph pointer differs
// or no controller was synced before. A new version over the same graph therefore carries on where
// it was.
void Animator::syncController() {
    if (run_.synced == controller && (!controller || run_.syncedVersion == controller->version())) return;
    const AnimatorController* g = controller ? controller->graph() : nullptr;
    // Worked out before run_.synced is overwritten, since it compares against the last sync.
    const bool sameGraph = run_.synced && g == run_.graph;
    run_.synced = controller;
    run_.syncedVersion = controller ? controller->version() : 0;
    bindLayout(&scene()->engine());
    if (!sameGraph) {
        run_.graph = g;
        resetParameters();
        enterDefault();
    }
}

// run_.params matches graph->parameters index for index, and conditions and blend parameters index
// it directly. All kinds share this one numeric array: a bool or trigger is stored as 0 or 1 and
// counts as set above 0.5.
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

// Name and kind must both match, so asking for a Bool by the name of a Float also gives -1. On -1
// the setters do nothing and the getters return false or 0.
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
// The value stays at 1 until resetTrigger, a transition that tests it or a parameter reset clears
// it.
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
    // During a blend both states have been entered, so both get their exit call. The slots are
    // overwritten only afterwards, because these calls need the old indices.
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
    // There are just two slots, current and next, so a running blend is completed first: its
    // target becomes the current state, and the new fade starts from there.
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

// Lists the current state's clips whatever their blend weight. The target of a running blend is
// not included.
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

// Fills one weight per clip from the blend parameter's value. Thresholds must be in ascending
// order, because the first and last are taken as the ends of the range and values beyond them give
// that end clip the whole weight.
void Animator::blendWeights(const AnimatorState& s, std::vector<float>& out) const {
    // Most states play one clip: its weight is the whole.
    if (s.clips.size() == 1 && out.size() == 1) {
        out[0] = 1;
        return;
    }
    out.assign(s.clips.size(), 0.0f);
    if (s.clips.empty()) return;
    // A negative blendParameter means no parameter drives the blend, so the first clip plays
    // alone. The single clip is tested again for an `out` that arrived with another size.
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
    // With thresholds 0, 2, 6 and v = 3, the second pair matches: t = (3 - 2) / (6 - 2) = 0.25,
    // giving weights 0, 0.75, 0.25. When v equals two neighbouring thresholds, an earlier pair has
    // already matched, so b - a is not zero here.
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

// Weighted mean of the clip lengths in seconds: weights 0.75 and 0.25 on clips of 1 s and 2 s give
// 1.25 s. Except for single-clip states, this overwrites run_.weights as scratch space, so a
// caller must not rely on what it held before.
float Animator::stateLength(const AnimatorState& s) {
    if (s.clips.size() == 1) {
        const AnimationClip* c = clipOf(s.clips[0]);
        return c ? c->length : 1.0f;
    }
    blendWeights(s, run_.weights);
    const std::vector<float>& w = run_.weights;
    float len = 0;
    for (std::size_t i = 0; i < s.clips.size(); ++i)
        if (const AnimationClip* c = clipOf(s.clips[i])) len += w[i] * c->length;
    return len > 0 ? len : 1.0f;
}

// The first clip alone decides for the whole state, even when its blend weight is 0.
bool Animator::stateLoops(const AnimatorState& s) const {
    const AnimationClip* c = s.clips.empty() ? nullptr : clipOf(s.clips[0]);
    return c && c->loop;
}

// Time is counted in state lengths, not seconds: at speed 2 and length 4 s, a step of 0.5 s adds
// 0.25. It is not wrapped here, so 2.25 lies in the third loop. The length is worked out anew each
// step, so a changed blend parameter alters the pace but not the position reached.
void Animator::advance(Playing& p, float seconds) {
    const AnimatorState* s = stateAt(p.state);
    if (!s) return;
    p.previous = p.time;
    p.time += seconds * s->speed / stateLength(*s);
    collectEvents(p);
    // Cleared only after collectEvents, so that the first step after entering is still marked
    // fresh there.
    p.fresh = false;
}

// Every condition must hold, and the exit time too if there is one; a transition with neither
// holds at once. Greater and Less are strict, so a value equal to the threshold fails both.
bool Animator::conditionsHold(const AnimatorTransition& t, const Playing& p) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = run_.params[static_cast<std::size_t>(c.parameter)];
        switch (c.mode) {
        case AnimatorCondition::Mode::If:
            if (!(v > 0.5f)) return false;
            break;
        case AnimatorCondition::Mode::IfNot:
            if (v > 0.5f) return false;
            break;
        case AnimatorCondition::Mode::Greater:
            if (!(v > c.threshold)) return false;
            break;
        case AnimatorCondition::Mode::Less:
            if (!(v < c.threshold)) return false;
            break;
        }
    }
    if (t.hasExitTime) {
        const AnimatorState* s = stateAt(p.state);
        // Only an exit time below 1 on a looping state recurs. Otherwise it is a single mark: once
        // time has reached it, for example 1.5, the test keeps passing.
        if (s && stateLoops(*s) && t.exitTime < 1) {
            // Each loop passes the exit point once.
            const float k = std::floor(p.time - t.exitTime);
            // This is the latest exit point not beyond time. With exitTime 0.75 and a step from
            // 1.7 to 1.8, k is 1 and the point 1.75 lies inside the step. The next step, 1.8 to
            // 1.9, finds 1.75 again and fails, as it is already behind. A fresh state also counts
            // a point exactly at its start.
            const float at = k + t.exitTime;
            if (!(at <= p.time && (p.fresh ? at >= p.previous : at > p.previous))) return false;
        } else if (p.time < t.exitTime) {
            return false;
        }
    }
    return true;
}

// Takes the first transition that holds, in list order, with the any-state list ahead of the
// state's own. Only the current slot is tested, not a blend's target.
bool Animator::tryTransitions() {
    const AnimatorState* s = stateAt(run_.current.state);
    if (!s) return false;
    const AnimatorTransition* chosen = nullptr;
    for (int ti : run_.graph->anyStateTransitions) {
        const AnimatorTransition& t = run_.graph->transitions[static_cast<std::size_t>(ti)];
        // Without this, a lasting condition such as a bool would restart the state on each check.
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
    // Comes after the triggers are cleared, so a trigger set again from an onEnter call is kept.
    begin(chosen->to, chosen->duration, chosen->offset);
    return true;
}

// A duration of zero or less cuts: exit the old state, replace it, enter the new one. Otherwise
// the new state is entered now in the next slot, while the old one stays current and gets its exit
// call from finishBlend.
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

// The target was entered in begin(), so no enter call is made here. Exit comes last, so the
// behaviours of the state being left already see the new state as current and the blend as over.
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

}  // namespace ink
