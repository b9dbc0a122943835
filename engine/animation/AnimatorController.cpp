#include "engine/animation/AnimatorController.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "engine/animation/AnimationClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Fields.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"

namespace ink {
namespace {

std::unordered_map<std::string, StateBehaviourFactory>& behaviourFactories() {
    static std::unordered_map<std::string, StateBehaviourFactory> map;
    return map;
}

struct Reader {
    const std::string& file;
    std::string where;
    [[noreturn]] void fail(const std::string& field, const std::string& message) const {
        throw ContentError(file, where, field, message);
    }
    const std::string& string(const Data& d, const std::string& field) const {
        if (!d.isString()) fail(field, std::string("expected a string, found ") + Data::describe(d.type()));
        return d.asString();
    }
    float number(const Data& d, const std::string& field) const {
        if (!d.isNumber()) fail(field, std::string("expected a number, found ") + Data::describe(d.type()));
        return static_cast<float>(d.asNumber());
    }
};

std::string trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

AnimatorCondition parseCondition(const std::string& text, const AnimatorController& c, const Reader& r) {
    AnimatorCondition cond;
    const auto op = text.find_first_of("<>");
    std::string name;
    if (op != std::string::npos) {
        name = trim(std::string_view(text).substr(0, op));
        cond.mode = text[op] == '>' ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
        const std::string number = trim(std::string_view(text).substr(op + 1));
        char* end = nullptr;
        cond.threshold = std::strtof(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size())
            r.fail("conditions", "'" + text + "': the comparison needs a number");
    } else {
        name = trim(text);
        if (!name.empty() && name[0] == '!') {
            cond.mode = AnimatorCondition::Mode::IfNot;
            name = trim(std::string_view(name).substr(1));
        }
    }
    cond.parameter = c.findParameter(name);
    if (cond.parameter < 0) r.fail("conditions", "'" + text + "': no parameter named '" + name + "'");
    const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
    const bool compares = cond.mode == AnimatorCondition::Mode::Greater || cond.mode == AnimatorCondition::Mode::Less;
    if (type == ParameterType::Float && !compares)
        r.fail("conditions", "'" + text + "': a float parameter is compared with < or >");
    if (type != ParameterType::Float && compares)
        r.fail("conditions", "'" + text + "': only float parameters compare with < or >");
    if (type == ParameterType::Trigger && cond.mode == AnimatorCondition::Mode::IfNot)
        r.fail("conditions", "'" + text + "': a trigger can only be tested as set");
    return cond;
}

const AnimationClip* requireClip(const Data& d, Library& library, const Reader& r, const std::string& field) {
    const std::string& path = r.string(d, field);
    try {
        return library.require<AnimationClip>(path);
    } catch (const std::exception& e) {
        r.fail(field, "clip '" + path + "' cannot be loaded (" + e.what() + ")");
    }
}

}  // namespace

int animationHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char ch : name) {
        h ^= static_cast<unsigned char>(ch);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool registerStateBehaviour(const char* name, StateBehaviourFactory factory) {
    behaviourFactories()[name] = factory;
    return true;
}

int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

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

std::unique_ptr<AnimatorController> AnimatorController::fromData(const Data& data, const std::string& file,
                                                                 Library& library) {
    Reader r{file, {}};
    if (!data.isObject()) r.fail("", "expected an object describing a controller");
    auto c = std::make_unique<AnimatorController>();
    for (const auto& [key, value] : data.members()) {
        if (key == "name")
            c->setName(r.string(value, key));
        else if (key != "parameters" && key != "states" && key != "transitions" && key != "defaultState")
            r.fail(key, "unknown key");
    }

    if (const Data* params = data.find("parameters")) {
        if (!params->isArray()) r.fail("parameters", "expected a list of parameters");
        for (std::size_t i = 0; i < params->size(); ++i) {
            const Data& pd = (*params)[i];
            r.where = "parameters[" + std::to_string(i) + "]";
            if (!pd.isObject()) r.fail("", "expected a parameter object");
            AnimatorParameter p;
            const Data* name = pd.find("name");
            if (!name) r.fail("name", "a parameter has a name");
            p.name = r.string(*name, "name");
            if (c->findParameter(p.name) >= 0) r.fail("name", "parameter '" + p.name + "' is listed twice");
            p.hash = animationHash(p.name);
            const Data* type = pd.find("type");
            const std::string t = type ? r.string(*type, "type") : std::string();
            if (t == "bool")
                p.type = ParameterType::Bool;
            else if (t == "float")
                p.type = ParameterType::Float;
            else if (t == "trigger")
                p.type = ParameterType::Trigger;
            else
                r.fail("type", "a parameter is a bool, a float or a trigger");
            for (const auto& [key, value] : pd.members()) {
                if (key == "default") {
                    if (p.type == ParameterType::Float)
                        p.defaultValue = r.number(value, key);
                    else if (value.isBool())
                        p.defaultValue = value.asBool() ? 1.0f : 0.0f;
                    else
                        r.fail(key, "expected true or false");
                } else if (key != "name" && key != "type") {
                    r.fail(key, "unknown key");
                }
            }
            c->parameters.push_back(std::move(p));
        }
    }

    const Data* states = data.find("states");
    if (!states || !states->isArray() || states->size() == 0) r.fail("states", "a controller needs a list of states");
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Data& sd = (*states)[i];
        r.where = "states[" + std::to_string(i) + "]";
        if (!sd.isObject()) r.fail("", "expected a state object");
        AnimatorState s;
        const Data* name = sd.find("name");
        if (!name) r.fail("name", "a state has a name");
        s.name = r.string(*name, "name");
        if (c->findState(s.name) >= 0) r.fail("name", "state '" + s.name + "' is listed twice");
        r.where = "states/" + s.name;
        s.hash = animationHash(s.name);
        for (const auto& [key, value] : sd.members()) {
            if (key == "clip") {
                s.clips.push_back({requireClip(value, library, r, key), 0});
            } else if (key == "blend") {
                if (!value.isObject()) r.fail(key, "expected { \"parameter\": ..., \"clips\": [...] }");
                const Data* param = value.find("parameter");
                if (!param) r.fail("blend", "a blend names its float parameter");
                s.blendParameter = c->findParameter(r.string(*param, "blend"));
                if (s.blendParameter < 0 ||
                    c->parameters[static_cast<std::size_t>(s.blendParameter)].type != ParameterType::Float)
                    r.fail("blend", "'" + param->asString() + "' is not a float parameter");
                const Data* list = value.find("clips");
                if (!list || !list->isArray() || list->size() == 0) r.fail("blend", "a blend lists [clip, threshold] pairs");
                for (const Data& cd : list->items()) {
                    if (!cd.isArray() || cd.size() != 2) r.fail("blend", "a blend lists [clip, threshold] pairs");
                    BlendChild child{requireClip(cd[0], library, r, "blend"), r.number(cd[1], "blend")};
                    if (!s.clips.empty() && child.threshold <= s.clips.back().threshold)
                        r.fail("blend", "thresholds rise from clip to clip");
                    s.clips.push_back(child);
                }
            } else if (key == "speed") {
                s.speed = r.number(value, key);
            } else if (key == "behaviours") {
                if (!value.isArray()) r.fail(key, "expected a list of behaviour names");
                for (const Data& bd : value.items()) {
                    const std::string& bn = r.string(bd, key);
                    auto it = behaviourFactories().find(bn);
                    if (it == behaviourFactories().end()) r.fail(key, "no state behaviour named '" + bn + "'");
                    c->ownedBehaviours_.push_back(it->second());
                    s.behaviours.push_back(c->ownedBehaviours_.back().get());
                }
            } else if (key != "name") {
                r.fail(key, "unknown key");
            }
        }
        if (s.clips.size() > 1 && s.blendParameter < 0) r.fail("clip", "a state has one clip or one blend");
        c->states.push_back(std::move(s));
    }

    r.where.clear();
    if (const Data* def = data.find("defaultState")) {
        c->defaultState = c->findState(r.string(*def, "defaultState"));
        if (c->defaultState < 0) r.fail("defaultState", "no state named '" + def->asString() + "'");
    }

    if (const Data* list = data.find("transitions")) {
        if (!list->isArray()) r.fail("transitions", "expected a list of transitions");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Data& td = (*list)[i];
            r.where = "transitions[" + std::to_string(i) + "]";
            if (!td.isObject()) r.fail("", "expected a transition object");
            AnimatorTransition t;
            const Data* from = td.find("from");
            const Data* to = td.find("to");
            if (!from || !to) r.fail("", "a transition has \"from\" and \"to\"");
            const std::string& fromName = r.string(*from, "from");
            if (fromName != "*") {
                t.from = c->findState(fromName);
                if (t.from < 0) r.fail("from", "no state named '" + fromName + "'");
            }
            t.to = c->findState(r.string(*to, "to"));
            if (t.to < 0) r.fail("to", "no state named '" + to->asString() + "'");
            for (const auto& [key, value] : td.members()) {
                if (key == "conditions") {
                    if (!value.isArray()) r.fail(key, "expected a list of conditions");
                    for (const Data& cd : value.items()) t.conditions.push_back(parseCondition(r.string(cd, key), *c, r));
                } else if (key == "exitTime") {
                    t.hasExitTime = true;
                    t.exitTime = r.number(value, key);
                    if (t.exitTime < 0) r.fail(key, "an exit time is not negative");
                } else if (key == "duration") {
                    t.duration = r.number(value, key);
                    if (t.duration < 0) r.fail(key, "a blend time is not negative");
                } else if (key == "offset") {
                    t.offset = r.number(value, key);
                    if (t.offset < 0 || t.offset > 1) r.fail(key, "an offset lies in [0, 1]");
                } else if (key == "canTransitionToSelf") {
                    if (!value.isBool()) r.fail(key, "expected true or false");
                    t.canTransitionToSelf = value.asBool();
                } else if (key != "from" && key != "to") {
                    r.fail(key, "unknown key");
                }
            }
            if (t.conditions.empty() && !t.hasExitTime)
                r.fail("conditions", "a transition needs conditions or an exit time");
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

void AnimatorOverrideController::setBase(RuntimeController* base) {
    // An override of itself (directly or through another) would loop forever
    // when resolved.
    for (RuntimeController* b = base; b;) {
        if (b == this) return;
        auto* o = dynamic_cast<AnimatorOverrideController*>(b);
        b = o ? o->base_ : nullptr;
    }
    base_ = base;
    changed();
}

const AnimationClip* AnimatorOverrideController::resolve(const AnimationClip* clip) const {
    if (clip && !slots_.empty()) {
        if (auto it = slots_.find(clip->name()); it != slots_.end()) return it->second;
    }
    return base_ ? base_->resolve(clip) : clip;
}

void AnimatorOverrideController::set(std::string_view slot, const AnimationClip* clip) {
    auto it = slots_.find(slot);
    if (clip) {
        if (it != slots_.end())
            it->second = clip;
        else
            slots_.emplace(std::string(slot), clip);
    } else if (it != slots_.end()) {
        slots_.erase(it);
    }
    changed();
}

const AnimationClip* AnimatorOverrideController::get(std::string_view slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second;
}

std::unique_ptr<AnimatorOverrideController> AnimatorOverrideController::fromData(const Data& data,
                                                                                 const std::string& file,
                                                                                 Library& library) {
    Reader r{file, {}};
    auto o = std::make_unique<AnimatorOverrideController>();
    for (const auto& [key, value] : data.members()) {
        if (key == "name") {
            o->setName(r.string(value, key));
        } else if (key == "base") {
            if (value.isNull()) continue;
            const std::string& path = r.string(value, key);
            try {
                o->setBase(library.require<RuntimeController>(path));
            } catch (const std::exception& e) {
                r.fail(key, "controller '" + path + "' cannot be loaded (" + e.what() + ")");
            }
        } else if (key == "clips") {
            if (!value.isObject()) r.fail(key, "expected { \"slot\": \"clip path\" }");
            for (const auto& [slot, clip] : value.members()) {
                if (clip.isNull()) continue;
                o->set(slot, requireClip(clip, library, r, "clips." + slot));
            }
        } else {
            r.fail(key, "unknown key");
        }
    }
    return o;
}

namespace {

std::unique_ptr<Resource> loadController(const std::string& file, Library& library) {
    Data data;
    std::string error;
    if (!Data::parseJson(Library::readFile(file), data, error)) throw ContentError(file, "", "", error);
    if (data.isObject() && data.find("base")) return AnimatorOverrideController::fromData(data, file, library);
    return AnimatorController::fromData(data, file, library);
}
const bool kControllerLoader =
    Library::registerLoader<RuntimeController>({"animations", ".controller.json", &loadController});

template <class T>
void readController(const Data& d, T*& out, LoadContext& ctx, const char* kind) {
    if (d.isNull()) {
        out = nullptr;
        return;
    }
    if (!d.isString()) failType(d, "a controller path", ctx);
    RuntimeController* c = nullptr;
    try {
        c = ctx.library.require<RuntimeController>(d.asString());
    } catch (const std::exception& e) {
        ctx.fail("controller '" + d.asString() + "' cannot be loaded (" + e.what() + ")");
    }
    out = dynamic_cast<T*>(c);
    if (!out) ctx.fail("'" + d.asString() + "' is not " + kind);
}

}  // namespace

void readValue(const Data& d, RuntimeController*& out, LoadContext& ctx) {
    readController(d, out, ctx, "a controller");
}
void readValue(const Data& d, AnimatorController*& out, LoadContext& ctx) {
    readController(d, out, ctx, "a controller with its own states");
}
void readValue(const Data& d, AnimatorOverrideController*& out, LoadContext& ctx) {
    readController(d, out, ctx, "an override controller");
}

}  // namespace ink
