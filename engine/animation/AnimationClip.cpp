#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <map>
#include <typeindex>

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/Template.h"

namespace ink {
namespace {

std::map<std::string, std::type_index, std::less<>>& objectKinds() {
    static std::map<std::string, std::type_index, std::less<>> kinds{
        {"template", std::type_index(typeid(Template))}, {"text", std::type_index(typeid(TextAsset))}};
    return kinds;
}

struct Reader {
    const std::string& file;
    std::string where;

    [[noreturn]] void fail(const std::string& field, const std::string& message) const {
        throw ContentError(file, where, field, message);
    }
    float number(const Data& d, const std::string& field) const {
        if (!d.isNumber()) fail(field, std::string("expected a number, found ") + Data::describe(d.type()));
        return static_cast<float>(d.asNumber());
    }
};

CurveProperty propertyNamed(const std::string& name, const Reader& r) {
    static const std::pair<const char*, CurveProperty> kNames[] = {
        {"position", CurveProperty::Position}, {"rotation", CurveProperty::Rotation},
        {"scale", CurveProperty::Scale},       {"active", CurveProperty::Active},
        {"colliderEnabled", CurveProperty::ColliderEnabled}, {"field", CurveProperty::Field}};
    for (const auto& [n, p] : kNames)
        if (name == n) return p;
    r.fail("property", "'" + name +
                           "' is not one of position, rotation, scale, active, colliderEnabled, field");
}

Vec2 keyValue(const Data& d, CurveProperty p, const Reader& r) {
    const bool twoD = p == CurveProperty::Position || p == CurveProperty::Scale;
    if (twoD) {
        if (!d.isArray() || d.size() != 2) r.fail("keys", "expected a value [x, y]");
        return {r.number(d[0], "keys"), r.number(d[1], "keys")};
    }
    if (d.isBool()) return {d.asBool() ? 1.0f : 0.0f, 0};
    return {r.number(d, "keys"), 0};
}

}  // namespace

void registerEventObjectKind(std::string key, const std::type_info& type) {
    objectKinds().insert_or_assign(std::move(key), std::type_index(type));
}

Vec2 AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Keys are few per curve; a binary search keeps long curves cheap too.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (stepped()) return a.value;
    const float span = b.time - a.time;
    const float t = span > 0 ? (time - a.time) / span : 1.0f;
    return {a.value.x + (b.value.x - a.value.x) * t, a.value.y + (b.value.y - a.value.y) * t};
}

std::unique_ptr<AnimationClip> AnimationClip::fromData(const Data& data, const std::string& file,
                                                       Library& library) {
    Reader r{file, {}};
    if (!data.isObject()) r.fail("", "expected an object describing a clip");
    auto clip = std::make_unique<AnimationClip>();
    for (const auto& [key, value] : data.members()) {
        if (key == "name") {
            if (!value.isString()) r.fail("name", "expected a string");
            clip->name_ = value.asString();
        } else if (key == "length") {
            clip->length = r.number(value, "length");
            if (!(clip->length > 0)) r.fail("length", "a clip lasts longer than 0 seconds");
        } else if (key == "loop") {
            if (!value.isBool()) r.fail("loop", "expected true or false");
            clip->loop = value.asBool();
        } else if (key != "curves" && key != "events") {
            r.fail(key, "unknown key");
        }
    }
    if (const Data* curves = data.find("curves")) {
        if (!curves->isArray()) r.fail("curves", "expected a list of curves");
        for (std::size_t ci = 0; ci < curves->size(); ++ci) {
            const Data& cd = (*curves)[ci];
            r.where = "curves[" + std::to_string(ci) + "]";
            if (!cd.isObject()) r.fail("", "expected a curve object");
            AnimationCurve c;
            const Data* path = cd.find("path");
            if (path && !path->isString()) r.fail("path", "expected a child path");
            if (path) c.path = path->asString();
            const Data* prop = cd.find("property");
            if (!prop || !prop->isString()) r.fail("property", "a curve needs a property");
            c.property = propertyNamed(prop->asString(), r);
            for (const auto& [key, value] : cd.members()) {
                if (key == "component" || key == "field") {
                    if (!value.isString()) r.fail(key, "expected a name");
                    (key == "component" ? c.component : c.field) = value.asString();
                } else if (key != "path" && key != "property" && key != "keys") {
                    r.fail(key, "unknown key");
                }
            }
            if (c.property == CurveProperty::Field && (c.component.empty() || c.field.empty()))
                r.fail("field", "a field curve names its component and field");
            const Data* keys = cd.find("keys");
            if (!keys || !keys->isArray() || keys->size() == 0) r.fail("keys", "a curve needs a list of keys");
            for (const Data& kd : keys->items()) {
                if (!kd.isArray() || kd.size() != 2) r.fail("keys", "a key is [time, value]");
                Keyframe k{r.number(kd[0], "keys"), keyValue(kd[1], c.property, r)};
                if (k.time < 0) r.fail("keys", "key times start at 0");
                if (!c.keys.empty() && k.time < c.keys.back().time) r.fail("keys", "keys go in time order");
                c.keys.push_back(k);
            }
            if (c.path.empty() && c.property == CurveProperty::Position)
                clip->rootMotionCurve = static_cast<int>(clip->curves.size());
            clip->curves.push_back(std::move(c));
        }
    }
    if (const Data* events = data.find("events")) {
        if (!events->isArray()) r.fail("events", "expected a list of events");
        for (std::size_t ei = 0; ei < events->size(); ++ei) {
            const Data& ed = (*events)[ei];
            r.where = "events[" + std::to_string(ei) + "]";
            if (!ed.isObject()) r.fail("", "expected an event object");
            AnimationEvent e;
            const Data* op = ed.find("op");
            if (!op || !op->isString() || op->asString().empty()) r.fail("op", "an event names an operation");
            e.op = op->asString();
            const Data* time = ed.find("time");
            if (!time) r.fail("time", "an event has a time");
            e.time = r.number(*time, "time");
            if (e.time < 0 || e.time > clip->length) r.fail("time", "an event lies within the clip's length");
            int args = 0;
            for (const auto& [key, value] : ed.members()) {
                if (key == "op" || key == "time") continue;
                ++args;
                if (key == "float") {
                    e.kind = 1;
                    e.f = r.number(value, key);
                } else if (key == "int") {
                    e.kind = 2;
                    if (value.isBool())
                        e.i = value.asBool() ? 1 : 0;
                    else if (value.isInt())
                        e.i = static_cast<int>(value.asInt());
                    else
                        r.fail(key, "expected a whole number");
                } else if (key == "string") {
                    e.kind = 3;
                    if (!value.isString()) r.fail(key, "expected a string");
                    e.s = value.asString();
                } else if (auto kind = objectKinds().find(key); kind != objectKinds().end()) {
                    e.kind = 4;
                    if (!value.isString()) r.fail(key, "expected a resource path");
                    try {
                        e.object = library.loadAny(kind->second, value.asString(), /*throwOnError=*/true);
                    } catch (const std::exception& ex) {
                        r.fail(key, "resource '" + value.asString() + "' cannot be loaded (" + ex.what() + ")");
                    }
                } else {
                    r.fail(key, "unknown key");
                }
            }
            if (args > 1) r.fail("", "an event takes at most one argument");
            clip->events.push_back(std::move(e));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

namespace {
std::unique_ptr<Resource> loadClip(const std::string& file, Library& library) {
    Data data;
    std::string error;
    if (!Data::parseJson(Library::readFile(file), data, error)) throw ContentError(file, "", "", error);
    return AnimationClip::fromData(data, file, library);
}
const bool kClipLoader = Library::registerLoader<AnimationClip>({"animations", ".clip.json", &loadClip});
}  // namespace

}  // namespace ink
