/*
 * Turns controller JSON into the state machine an Animator runs, or into an override that swaps
 * clips of another controller. The registered loader reads a file and picks the kind by its "base"
 * key. Names become indices at load time: conditions and blends refer to parameters by position,
 * transitions refer to states, so each list is built before whatever points into it. Any mistake
 * ends the load through the LoadContext, which carries the place being read. After loading, an
 * override answers clip lookups from its slots first and its base second, and raises its version
 * when either changes.
 */
#include "engine/animation/AnimatorController.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "engine/animation/AnimationClip.h"
#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Record.h"

namespace ink {
namespace {

// The map is a function-local static, built on first call, because INK_STATE_BEHAVIOUR registers
// during static initialisation, when a namespace-scope map in this file might not be constructed
// yet.
std::unordered_map<std::string, StateBehaviourFactory>& behaviourFactories() {
    static std::unordered_map<std::string, StateBehaviourFactory> map;
    return map;
}

// Strips spaces only; a tab or newline stays and becomes part of the name or number.
std::string trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Reads one condition against the parameters already in `c`, so they must be loaded first. "Speed
// > 0.1" splits at index 6 into parameter "Speed", mode Greater and threshold 0.1; "!Ground" gives
// IfNot on "Ground"; a bare name keeps the default mode, If.
AnimatorCondition parseCondition(const std::string& text, const AnimatorController& c, const LoadContext& ctx) {
    AnimatorCondition cond;
    // A parameter may carry an arrow in its name (the menu's "Shop->Maps"):
    // a condition that is a whole parameter name is that parameter, set.
    const auto op = c.findParameter(trim(text)) >= 0 ? std::string::npos : text.find_first_of("<>");
    std::string name;
    if (op != std::string::npos) {
        name = trim(std::string_view(text).substr(0, op));
        cond.mode = text[op] == '>' ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
        const std::string number = trim(std::string_view(text).substr(op + 1));
        char* end = nullptr;
        cond.threshold = std::strtof(number.c_str(), &end);
        // strtof stops at the first character it cannot use, so "0.1x" leaves `end` short of the
        // string's end and is refused. An empty number needs its own test, since there `end`
        // already equals the string's end.
        if (number.empty() || end != number.c_str() + number.size())
            ctx.fail("conditions", "'" + text + "': the comparison needs a number");
    } else {
        name = trim(text);
        if (!name.empty() && name[0] == '!') {
            cond.mode = AnimatorCondition::Mode::IfNot;
            // Trimmed again so that "! Ground" reads the same as "!Ground".
            name = trim(std::string_view(name).substr(1));
        }
    }
    cond.parameter = c.findParameter(name);
    // The index is used to subscript `parameters` right after this, so an unknown name must not
    // get past here.
    if (cond.parameter < 0) ctx.fail("conditions", "'" + text + "': no parameter named '" + name + "'");
    const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
    // Mode and type have to agree: bools and triggers are stored as 0 or 1 and tested as set or
    // not, floats only have a threshold to be held against.
    const bool compares = cond.mode == AnimatorCondition::Mode::Greater || cond.mode == AnimatorCondition::Mode::Less;
    if (type == ParameterType::Float && !compares)
        ctx.fail("conditions", "'" + text + "': a float parameter is compared with < or >");
    if (type != ParameterType::Float && compares)
        ctx.fail("conditions", "'" + text + "': only float parameters compare with < or >");
    if (type == ParameterType::Trigger && cond.mode == AnimatorCondition::Mode::IfNot)
        ctx.fail("conditions", "'" + text + "': a trigger can only be tested as set");
    return cond;
}

// Loads a clip through the library and turns any exception into a content error that names both
// the field and the clip path. There is no return after the catch: ctx.fail has to leave by
// throwing.
const AnimationClip* requireClip(const Data& d, LoadContext& ctx, const std::string& field) {
    const std::string path = readField<std::string>(d, field, ctx);
    try {
        return ctx.library.require<AnimationClip>(path);
    } catch (const std::exception& e) {
        ctx.fail(field, "clip '" + path + "' cannot be loaded (" + e.what() + ")");
    }
}

}  // namespace

// Unsigned arithmetic makes the multiplication wrap at 32 bits, and the cast to unsigned char
// gives bytes above 127 the same hash whether or not char is signed. The result may be any int,
// negative ones included, so no hash value can stand for "none".
int animationHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char ch : name) {
        h ^= static_cast<unsigned char>(ch);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Returns true only so that a static constant can be initialised with the call, as the macro does.
// A second registration under the same name replaces the first.
bool registerStateBehaviour(const char* name, StateBehaviourFactory factory) {
    behaviourFactories()[name] = factory;
    return true;
}

// Returns the position in `states`, which is what transitions and defaultState store, or -1.
// Reordering `states` after loading would break those indices.
int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Loading refuses equal names but does not compare hashes, so if two names hash alike the first
// state in the list is found.
int AnimatorController::findStateByHash(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// The order of the sections matters: parameters, then states (a blend looks up its parameter),
// then the default state and the transitions (both look up states). The file's own key order plays
// no part in this.
std::unique_ptr<AnimatorController> AnimatorController::fromData(const Data& data, const std::string& file,
                                                                 Library& library) {
    static const RecordKeys controllerKeys("a controller",
                                           {"name", "parameters", "states", "transitions", "defaultState"});
    static const RecordKeys parameterKeys("a parameter", {"name", "type", "default"});
    static const RecordKeys stateKeys("a state", {"name", "clip", "blend", "speed", "behaviours"});
    static const RecordKeys transitionKeys(
        "a transition", {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    LoadContext ctx(library, file);
    controllerKeys.check(data, ctx);
    auto c = std::make_unique<AnimatorController>();
    if (const Data* name = data.find("name")) c->setName(readField<std::string>(*name, "name", ctx));

    if (const Data* params = data.find("parameters")) {
        if (!params->isArray()) ctx.fail("parameters", "expected a list of parameters");
        for (std::size_t i = 0; i < params->size(); ++i) {
            const Data& pd = (*params)[i];
            // Until its name is known, an entry is identified in errors by its index; the field
            // left from the entry before is cleared with it.
            ctx.object = "parameters[" + std::to_string(i) + "]";
            ctx.field.clear();
            parameterKeys.check(pd, ctx);
            AnimatorParameter p;
            const Data* name = pd.find("name");
            if (!name) ctx.fail("name", "a parameter has a name");
            p.name = readField<std::string>(*name, "name", ctx);
            // The new parameter is not in the list yet, so this finds only earlier ones.
            if (c->findParameter(p.name) >= 0) ctx.fail("name", "parameter '" + p.name + "' is listed twice");
            p.hash = animationHash(p.name);
            const Data* type = pd.find("type");
            // A missing type matches none of the three names below and is refused, so "type" is
            // required.
            const std::string t = type ? readField<std::string>(*type, "type", ctx) : std::string();
            if (t == "bool")
                p.type = ParameterType::Bool;
            else if (t == "float")
                p.type = ParameterType::Float;
            else if (t == "trigger")
                p.type = ParameterType::Trigger;
            else
                ctx.fail("type", "a parameter is a bool, a float or a trigger");
            if (const Data* def = pd.find("default")) {
                // The type decides how the default is read, which is why "type" comes first. Bools
                // and triggers give true or false in the file and are kept as 1 or 0.
                if (p.type == ParameterType::Float)
                    p.defaultValue = readField<float>(*def, "default", ctx);
                else
                    p.defaultValue = readField<bool>(*def, "default", ctx) ? 1.0f : 0.0f;
            }
            c->parameters.push_back(std::move(p));
        }
    }

    ctx.object.clear();
    const Data* states = data.find("states");
    // Refusing an empty list also means that defaultState's initial 0 is a valid index.
    if (!states || !states->isArray() || states->size() == 0) ctx.fail("states", "a controller needs a list of states");
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Data& sd = (*states)[i];
        ctx.object = "states[" + std::to_string(i) + "]";
        ctx.field.clear();
        stateKeys.check(sd, ctx);
        AnimatorState s;
        const Data* name = sd.find("name");
        if (!name) ctx.fail("name", "a state has a name");
        s.name = readField<std::string>(*name, "name", ctx);
        if (c->findState(s.name) >= 0) ctx.fail("name", "state '" + s.name + "' is listed twice");
        // From here on errors name the state itself, as "states/Idle", instead of its index.
        ctx.object = "states/" + s.name;
        s.hash = animationHash(s.name);
        for (const auto& [key, value] : sd.members()) {
            if (key == "clip") {
                // A lone clip needs no threshold; the 0 is a filler.
                s.clips.push_back({requireClip(value, ctx, key), 0});
            } else if (key == "blend") {
                if (!value.isObject()) ctx.fail(key, "expected { \"parameter\": ..., \"clips\": [...] }");
                const Data* param = value.find("parameter");
                if (!param) ctx.fail("blend", "a blend names its float parameter");
                s.blendParameter = c->findParameter(readField<std::string>(*param, "blend", ctx));
                // The -1 test must come first, as the index is cast to an unsigned subscript after
                // it.
                if (s.blendParameter < 0 ||
                    c->parameters[static_cast<std::size_t>(s.blendParameter)].type != ParameterType::Float)
                    ctx.fail("blend", "'" + param->asString() + "' is not a float parameter");
                const Data* list = value.find("clips");
                if (!list || !list->isArray() || list->size() == 0)
                    ctx.fail("blend", "a blend lists [clip, threshold] pairs");
                for (const Data& cd : list->items()) {
                    if (!cd.isArray() || cd.size() != 2) ctx.fail("blend", "a blend lists [clip, threshold] pairs");
                    BlendChild child{requireClip(cd[0], ctx, "blend"), readField<float>(cd[1], "blend", ctx)};
                    // Strictly rising: 0, 0.5, 1 passes, while 0, 1, 1 fails at the third pair.
                    if (!s.clips.empty() && child.threshold <= s.clips.back().threshold)
                        ctx.fail("blend", "thresholds rise from clip to clip");
                    s.clips.push_back(child);
                }
            } else if (key == "speed") {
                s.speed = readField<float>(value, key, ctx);
            } else if (key == "behaviours") {
                if (!value.isArray()) ctx.fail(key, "expected a list of behaviour names");
                for (const Data& bd : value.items()) {
                    const std::string& bn = readField<std::string>(bd, key, ctx);
                    auto it = behaviourFactories().find(bn);
                    if (it == behaviourFactories().end()) ctx.fail(key, "no state behaviour named '" + bn + "'");
                    // The controller owns the behaviour and the state keeps a bare pointer. The
                    // pointer survives growth of ownedBehaviours_, since only the unique_ptrs
                    // move. Each mention in the file makes its own instance, so two states naming
                    // one behaviour do not share it.
                    c->ownedBehaviours_.push_back(it->second());
                    s.behaviours.push_back(c->ownedBehaviours_.back().get());
                }
            }
        }
        // Without a blend parameter nothing could weigh several clips against each other. A state
        // with no clip at all passes, and poses nothing.
        if (s.clips.size() > 1 && s.blendParameter < 0) ctx.fail("clip", "a state has one clip or one blend");
        c->states.push_back(std::move(s));
    }

    ctx.object.clear();
    if (const Data* def = data.find("defaultState")) {
        // Looked up once all states exist, so it can name any of them. Without the field the first
        // state is the default.
        c->defaultState = c->findState(readField<std::string>(*def, "defaultState", ctx));
        if (c->defaultState < 0) ctx.fail("defaultState", "no state named '" + def->asString() + "'");
    }

    if (const Data* list = data.find("transitions")) {
        if (!list->isArray()) ctx.fail("transitions", "expected a list of transitions");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Data& td = (*list)[i];
            ctx.object = "transitions[" + std::to_string(i) + "]";
            ctx.field.clear();
            transitionKeys.check(td, ctx);
            AnimatorTransition t;
            const Data* from = td.find("from");
            const Data* to = td.find("to");
            if (!from || !to) ctx.fail("", "a transition has \"from\" and \"to\"");
            const std::string& fromName = readField<std::string>(*from, "from", ctx);
            // "*" leaves `from` at -1, the same value findState gives for an unknown name, so the
            // failure test has to stay inside this branch.
            if (fromName != "*") {
                t.from = c->findState(fromName);
                if (t.from < 0) ctx.fail("from", "no state named '" + fromName + "'");
            }
            t.to = c->findState(readField<std::string>(*to, "to", ctx));
            if (t.to < 0) ctx.fail("to", "no state named '" + to->asString() + "'");
            for (const auto& [key, value] : td.members()) {
                if (key == "conditions") {
                    if (!value.isArray()) ctx.fail(key, "expected a list of conditions");
                    for (const Data& cd : value.items())
                        t.conditions.push_back(parseCondition(readField<std::string>(cd, key, ctx), *c, ctx));
                } else if (key == "exitTime") {
                    // Presence is recorded apart from the value, because exitTime holds 1 even
                    // when the file gives none, and 0 is a valid exit time.
                    t.hasExitTime = true;
                    t.exitTime = readField<float>(value, key, ctx);
                    if (t.exitTime < 0) ctx.fail(key, "an exit time is not negative");
                } else if (key == "duration") {
                    t.duration = readField<float>(value, key, ctx);
                    if (t.duration < 0) ctx.fail(key, "a blend time is not negative");
                } else if (key == "offset") {
                    t.offset = readField<float>(value, key, ctx);
                    if (t.offset < 0 || t.offset > 1) ctx.fail(key, "an offset lies in [0, 1]");
                } else if (key == "canTransitionToSelf") {
                    t.canTransitionToSelf = readField<bool>(value, key, ctx);
                }
            }
            // An empty "conditions" list counts as none.
            if (t.conditions.empty() && !t.hasExitTime)
                ctx.fail("conditions", "a transition needs conditions or an exit time");
            // Taken before the push, so it is the position this transition is about to get. With
            // Idle to Move, * to Fall and Land to Idle in the file, Idle lists 0,
            // anyStateTransitions lists 1 and Land lists 2, each list keeping file order.
            const int index = static_cast<int>(c->transitions.size());
            if (t.from < 0)
                c->anyStateTransitions.push_back(index);
            else
                c->states[static_cast<std::size_t>(t.from)].transitions.push_back(index);
            c->transitions.push_back(std::move(t));
        }
    }
    return c;
}

// A base that leads back here is ignored without an error: if A is based on B, B.setBase(A) walks
// A, then B, and returns with base and version unchanged. As every link is made through this
// check, the walk itself ends. A null base is accepted and detaches the override.
void AnimatorOverrideController::setBase(RuntimeController* base) {
    // An override of itself (directly or through another) would loop forever
    // when resolved.
    for (RuntimeController* b = base; b;) {
        if (b == this) return;
        auto* o = dynamic_cast<AnimatorOverrideController*>(b);
        b = o ? o->base_ : nullptr;
    }
    // looked_ can stay as it is, since it holds only what this override's own slots say, never the
    // base's answer.
    base_ = base;
    changed();
}

// Matches a clip to a slot by the clip's name. An own clip ends the search; otherwise the base
// gets the original clip, so the nearest override in a chain wins and a clip nobody replaces comes
// back unchanged.
const AnimationClip* AnimatorOverrideController::resolve(const AnimationClip* clip) const {
    if (clip && !slots_.empty()) {
        // Asked several times a frame for every figure that plays it: what
        // the slots say of a clip is kept until a slot changes. Clips live
        // as long as the library, so a clip's address names it.
        Looked& l = looked_[(reinterpret_cast<std::uintptr_t>(clip) / alignof(AnimationClip)) % looked_.size()];
        // Each clip address maps to one of the 16 entries. Two clips that share an entry push each
        // other out, which costs another map lookup but never gives a wrong answer.
        if (l.clip != clip) {
            const auto it = slots_.find(clip->name());
            // A null `own` is remembered too, and covers both a clip with no slot and a cleared
            // slot; either way the base is asked.
            l = {clip, it != slots_.end() ? it->second : nullptr};
        }
        if (l.own) return l.own;
    }
    return base_ ? base_->resolve(clip) : clip;
}

// Slots are stored by name without checking that the base has such a placeholder. Clearing a slot
// that was never set adds no entry, but still raises the version.
void AnimatorOverrideController::set(std::string_view slot, const AnimationClip* clip) {
    auto it = slots_.find(slot);
    if (clip) {
        // Setting the clip a slot already holds changes nothing, so the
        // Animators playing this override keep their bindings.
        if (it != slots_.end() && it->second == clip) return;
        if (it != slots_.end())
            it->second = clip;
        else
            slots_.emplace(std::string(slot), clip);
    } else if (it != slots_.end()) {
        // A cleared slot keeps its entry, empty, so that filling it again
        // (an effect that swaps its clip each time it starts) allocates nothing.
        it->second = nullptr;
    }
    // Entries copy what the slots held, so a clip remembered as having no replacement would go on
    // hiding the one just set.
    looked_.fill({});
    changed();
}

// Gives nullptr for an unknown slot and a cleared one alike, and does not ask the base.
const AnimationClip* AnimatorOverrideController::get(std::string_view slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second;
}

std::unique_ptr<AnimatorOverrideController> AnimatorOverrideController::fromData(const Data& data,
                                                                                 const std::string& file,
                                                                                 Library& library) {
    static const RecordKeys overrideKeys("an override controller", {"name", "base", "clips"});
    LoadContext ctx(library, file);
    overrideKeys.check(data, ctx);
    auto o = std::make_unique<AnimatorOverrideController>();
    for (const auto& [key, value] : data.members()) {
        if (key == "name") {
            o->setName(readField<std::string>(value, key, ctx));
        } else if (key == "base") {
            // Set by hand because readResourceAs is not passed the key, and its errors should
            // point at this field.
            ctx.field = key;
            RuntimeController* base = nullptr;
            readResourceAs<RuntimeController>(value, base, ctx, "controller", "a controller");
            if (base) o->setBase(base);
        } else if (key == "clips") {
            if (!value.isObject()) ctx.fail(key, "expected { \"slot\": \"clip path\" }");
            for (const auto& [slot, clip] : value.members()) {
                // A null in the file leaves the slot unset, so the placeholder plays.
                if (clip.isNull()) continue;
                o->set(slot, requireClip(clip, ctx, "clips." + slot));
            }
        }
    }
    return o;
}

namespace {

// The "base" key alone decides the kind. isObject is tested first so that find is only asked of an
// object.
std::unique_ptr<Resource> loadController(const std::string& file, Library& library) {
    const Data data = readJson(file);
    if (data.isObject() && data.find("base")) return AnimatorOverrideController::fromData(data, file, library);
    return AnimatorController::fromData(data, file, library);
}
// The constant exists for its initialiser, which registers the loader at program start. Both kinds
// go in under RuntimeController, so one loader serves them.
const bool kControllerLoader =
    Library::registerLoader<RuntimeController>({"animations", ".controller.json", &loadController});

}  // namespace

void readValue(const Data& d, RuntimeController*& out, LoadContext& ctx) {
    readResourceAs<RuntimeController>(d, out, ctx, "controller", "a controller");
}
// Still loaded as a RuntimeController, with `out` asking for the narrower kind; the last text says
// what this field expects.
void readValue(const Data& d, AnimatorController*& out, LoadContext& ctx) {
    readResourceAs<RuntimeController>(d, out, ctx, "controller", "a controller with its own states");
}
void readValue(const Data& d, AnimatorOverrideController*& out, LoadContext& ctx) {
    readResourceAs<RuntimeController>(d, out, ctx, "controller", "an override controller");
}

}  // namespace ink
