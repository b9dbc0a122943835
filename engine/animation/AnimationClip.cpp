/*
 * Turns the parsed JSON of a clip into an AnimationClip, refusing bad content at load so that
 * playback can rely on sorted keys and events. A clip loader registered at static initialisation
 * reads the file and hands the data to fromData, which goes through the header values, the curves
 * and then the events. One LoadContext travels along and carries the place being read, for error
 * messages. Event arguments that are resources are looked up in a shared table of kinds, which
 * other modules extend and which must hold a kind before a clip using it is loaded.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <map>
#include <typeindex>

#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Record.h"
#include "engine/content/Template.h"

namespace ink {
namespace {

// The table lives inside the function so that it is built on first use: a registration made during
// another file's static initialisation finds it ready, whatever order the files start in.
std::map<std::string, std::type_index, std::less<>>& objectKinds() {
    static std::map<std::string, std::type_index, std::less<>> kinds{{"template", std::type_index(typeid(Template))},
                                                                     {"text", std::type_index(typeid(TextAsset))}};
    return kinds;
}

// Matches the whole name, case included. Nothing is returned after the loop, so this relies on
// ctx.fail not returning.
CurveProperty propertyNamed(const std::string& name, const LoadContext& ctx) {
    static const std::pair<const char*, CurveProperty> kNames[] = {{"position", CurveProperty::Position},
                                                                   {"rotation", CurveProperty::Rotation},
                                                                   {"scale", CurveProperty::Scale},
                                                                   {"active", CurveProperty::Active},
                                                                   {"colliderEnabled", CurveProperty::ColliderEnabled},
                                                                   {"field", CurveProperty::Field}};
    for (const auto& [n, p] : kNames)
        if (name == n) return p;
    ctx.fail("property", "'" + name + "' is not one of position, rotation, scale, active, colliderEnabled, field");
}

// Packs each kind of value into a Vec2: position and scale need both numbers, the others use x and
// leave y at 0. A flag may be written as a bool or a number, so true and 1 both give {1, 0}.
Vec2 keyValue(const Data& d, CurveProperty p, LoadContext& ctx) {
    const bool twoD = p == CurveProperty::Position || p == CurveProperty::Scale;
    if (twoD) {
        if (!d.isArray() || d.size() != 2) ctx.fail("keys", "expected a value [x, y]");
        return {readField<float>(d[0], "keys", ctx), readField<float>(d[1], "keys", ctx)};
    }
    if (d.isBool()) return {d.asBool() ? 1.0f : 0.0f, 0};
    return {readField<float>(d, "keys", ctx), 0};
}

}  // namespace

// Registering a key again replaces its type. The keys "op", "time", "float", "int" and "string"
// are tested before this table, so a kind registered under one of them is not reached.
void registerEventObjectKind(std::string key, const std::type_info& type) {
    objectKinds().insert_or_assign(std::move(key), std::type_index(type));
}

// The length is read before the events because their times are checked against it. The clip is
// held by a unique_ptr throughout, so a failure halfway frees what was built.
std::unique_ptr<AnimationClip> AnimationClip::fromData(const Data& data, const std::string& file, Library& library) {
    static const RecordKeys clipKeys("a clip", {"name", "length", "loop", "curves", "events"});
    static const RecordKeys curveKeys("a curve", {"path", "property", "component", "field", "keys"});
    LoadContext ctx(library, file);
    clipKeys.check(data, ctx);
    auto clip = std::make_unique<AnimationClip>();
    if (const Data* name = data.find("name")) clip->name_ = readField<std::string>(*name, "name", ctx);
    if (const Data* length = data.find("length")) {
        // Negating >= instead of testing < makes a NaN length fail as well. With the limit at
        // 1/60, about 0.0167, a length of 0.01 is refused and 0.02 passes.
        clip->length = readField<float>(*length, "length", ctx);
        // Shorter than a frame, normalised time stops meaning anything (a
        // denormal length makes it NaN, and NaN reads past the keys).
        if (!(clip->length >= kShortestClip))
            ctx.fail("length", "a clip lasts at least a frame (" + describeNumber(kShortestClip) + " s), found " +
                                   describeNumber(clip->length));
    }
    if (const Data* loop = data.find("loop")) clip->loop = readField<bool>(*loop, "loop", ctx);
    if (const Data* curves = data.find("curves")) {
        if (!curves->isArray()) ctx.fail("curves", "expected a list of curves");
        for (std::size_t ci = 0; ci < curves->size(); ++ci) {
            const Data& cd = (*curves)[ci];
            // Messages about this curve carry its index, counted from 0, and no field name left
            // over from earlier reading.
            ctx.object = "curves[" + std::to_string(ci) + "]";
            ctx.field.clear();
            curveKeys.check(cd, ctx);
            AnimationCurve c;
            if (const Data* path = cd.find("path")) c.path = readField<std::string>(*path, "path", ctx);
            const Data* prop = cd.find("property");
            if (!prop || !prop->isString()) ctx.fail("property", "a curve needs a property");
            c.property = propertyNamed(prop->asString(), ctx);
            if (const Data* component = cd.find("component"))
                c.component = readField<std::string>(*component, "component", ctx);
            if (const Data* field = cd.find("field")) c.field = readField<std::string>(*field, "field", ctx);
            if (c.property == CurveProperty::Field && (c.component.empty() || c.field.empty()))
                ctx.fail("field", "a field curve names its component and field");
            const Data* keys = cd.find("keys");
            if (!keys || !keys->isArray() || keys->size() == 0) ctx.fail("keys", "a curve needs a list of keys");
            for (const Data& kd : keys->items()) {
                if (!kd.isArray() || kd.size() != 2) ctx.fail("keys", "a key is [time, value]");
                Keyframe k{readField<float>(kd[0], "keys", ctx), keyValue(kd[1], c.property, ctx)};
                if (k.time < 0) ctx.fail("keys", "key times start at 0");
                // Equal times are allowed and make a jump: with keys at 0, 0.5, 0.5 and 1,
                // evaluate nears the second key's value just before 0.5 and gives the third's from
                // 0.5 on.
                if (!c.keys.empty() && k.time < c.keys.back().time) ctx.fail("keys", "keys go in time order");
                c.keys.push_back(k);
            }
            // Taken before the push_back below, so the current size is the index this curve is
            // about to get. A missing path counts as the root too, and with several root position
            // curves the last one wins.
            if (c.path.empty() && c.property == CurveProperty::Position)
                clip->rootMotionCurve = static_cast<int>(clip->curves.size());
            clip->curves.push_back(std::move(c));
        }
    }
    if (const Data* events = data.find("events")) {
        if (!events->isArray()) ctx.fail("events", "expected a list of events");
        for (std::size_t ei = 0; ei < events->size(); ++ei) {
            const Data& ed = (*events)[ei];
            ctx.object = "events[" + std::to_string(ei) + "]";
            if (!ed.isObject()) ctx.fail("", "expected an event object");
            AnimationEvent e;
            const Data* op = ed.find("op");
            if (!op || !op->isString() || op->asString().empty()) ctx.fail("op", "an event names an operation");
            e.op = op->asString();
            const Data* time = ed.find("time");
            if (!time) ctx.fail("time", "an event has a time");
            e.time = readField<float>(*time, "time", ctx);
            // Both ends are included: in a clip of 0.6 seconds, events at 0 and at 0.6 are
            // accepted.
            if (e.time < 0 || e.time > clip->length) ctx.fail("time", "an event lies within the clip's length");
            // Counts the argument keys, since the event has a single kind to say which of its
            // values is set. With none, kind stays 0.
            int args = 0;
            // The argument's key is its kind, and the kinds of resource are
            // open to other modules, so these keys are checked here.
            for (const auto& [key, value] : ed.members()) {
                if (key == "op" || key == "time") continue;
                ++args;
                if (key == "float") {
                    e.kind = 1;
                    e.f = readField<float>(value, key, ctx);
                } else if (key == "int") {
                    e.kind = 2;
                    if (value.isBool())
                        e.i = value.asBool() ? 1 : 0;
                    else
                        e.i = readField<int>(value, key, ctx);
                } else if (key == "string") {
                    e.kind = 3;
                    e.s = readField<std::string>(value, key, ctx);
                } else if (auto kind = objectKinds().find(key); kind != objectKinds().end()) {
                    e.kind = 4;
                    if (!value.isString()) ctx.fail(key, "expected a resource path");
                    try {
                        // The resource is loaded together with the clip, so a bad path stops the
                        // clip from loading instead of surfacing when the event fires. The catch
                        // below adds the event's key and the path to the reason.
                        e.object = library.loadAny(kind->second, value.asString(), /*throwOnError=*/true);
                    } catch (const std::exception& ex) {
                        ctx.fail(key, "resource '" + value.asString() + "' cannot be loaded (" + ex.what() + ")");
                    }
                } else {
                    ctx.fail(key, "unknown key");
                }
            }
            if (args > 1) ctx.fail("", "an event takes at most one argument");
            clip->events.push_back(std::move(e));
        }
        // Events may be listed in any order in the file. The sort is stable, so those sharing a
        // time keep their file order: A at 0.3, B at 0.1, C at 0.3 become B, A, C.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // Clearing the object first keeps the message from blaming the last curve or event read. Until
    // this point a clip without a length is checked against the default of 1.
    if (!data.find("length")) {
        ctx.object.clear();
        ctx.fail("length", "a clip needs its length in seconds");
    }
    return clip;
}

namespace {
std::unique_ptr<Resource> loadClip(const std::string& file, Library& library) {
    return AnimationClip::fromData(readJson(file), file, library);
}
// The constant exists for its initialiser, which registers the loader before any clip is asked
// for.
const bool kClipLoader = Library::registerLoader<AnimationClip>({"animations", ".clip.json", &loadClip});
}  // namespace

}  // namespace ink
