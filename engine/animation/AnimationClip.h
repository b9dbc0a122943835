// Animation: clips of keyframed poses, controllers (state machines of clips
// driven by parameters) and the Animator component that plays them.
//
// A clip is content, "animations/<path>.clip.json":
//   { "name": "PlayerRun",                 (default: the file's name)
//     "length": 0.6, "loop": true,
//     "curves": [
//       { "path": "Bones/Hip/LegL", "property": "rotation", "keys": [[0, 20], [0.3, -20], [0.6, 20]] },
//       { "path": "Bones/Hip", "property": "position", "keys": [[0, [0, 0]], [0.3, [0, 0.05]]] },
//       { "path": "Weapon", "property": "active", "keys": [[0, false], [0.2, true]] },
//       { "path": "Weapon", "property": "colliderEnabled", "keys": [[0, false], [0.2, true]] },
//       { "path": "", "property": "field", "component": "Player", "field": "isMove", "keys": [[0, 1]] },
//       { "path": "", "property": "position", "keys": [...] } ],   (the root: root motion)
//     "events": [ { "time": 0.2, "op": "Freeze", "int": 1 },
//                 { "time": 0.3, "op": "CameraShakeOn", "float": 0.2 },
//                 { "time": 0.4, "op": "Effect", "template": "Effects/Dust" } ] }
// Paths are child paths below the animated object; rotation is degrees
// about z, position and scale are local x and y. Between keys values are
// linear; the flags ("active", "colliderEnabled") and component fields of
// type bool step at each key.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/Resource.h"
#include "engine/math/Vec.h"

namespace ink {

class Data;
class LoadContext;
class Library;

enum class CurveProperty { Position, Rotation, Scale, Active, ColliderEnabled, Field };

struct Keyframe {
    float time = 0;
    Vec2 value;  // rotation, flags and fields use x
};

struct AnimationCurve {
    std::string path;
    CurveProperty property = CurveProperty::Rotation;
    // For Field curves: the component class and its configured field.
    std::string component;
    std::string field;
    std::vector<Keyframe> keys;  // sorted by time

    // Value at `time`, holding the first and last keys beyond the ends.
    // Inline: every animated figure evaluates each of its curves a frame.
    Vec2 evaluate(float time) const;
    bool stepped() const {
        return property == CurveProperty::Active || property == CurveProperty::ColliderEnabled ||
               property == CurveProperty::Field;
    }
};

inline Vec2 AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Keys are few per curve: a short one is walked (the first key after
    // `time`, as a binary search finds it); a binary search keeps long
    // curves cheap too.
    constexpr std::size_t kWalked = 8;
    auto it = keys.begin() + 1;
    if (keys.size() <= kWalked)
        while (it + 1 != keys.end() && !(time < it->time)) ++it;
    else
        it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (stepped()) return a.value;
    const float span = b.time - a.time;
    const float t = span > 0 ? (time - a.time) / span : 1.0f;
    return {a.value.x + (b.value.x - a.value.x) * t, a.value.y + (b.value.y - a.value.y) * t};
}

// An operation called by name at a moment of the clip, on every component of
// the animated object that has it.
struct AnimationEvent {
    float time = 0;
    std::string op;
    // Kind None/Float/Int/String/Object as OpArg gives them.
    int kind = 0;
    float f = 0;
    int i = 0;
    std::string s;
    Resource* object = nullptr;
};

class AnimationClip : public Resource {
public:
    // The clip's own name (state lookups, override slots); the file's name
    // unless the file says otherwise.
    const std::string& name() const { return name_.empty() ? resourceName() : name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The shortest clip content may give, in seconds: one frame at 60 a second.
    static constexpr float kShortestClip = 1.0f / 60.0f;

    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time
    // Index of the root position curve (root motion), or -1.
    int rootMotionCurve = -1;

    // Builds a clip from parsed data; throws ContentError naming `file`.
    static std::unique_ptr<AnimationClip> fromData(const Data& data, const std::string& file, Library& library);

private:
    std::string name_;
};

// Object-argument kinds of clip events: the key an event uses ("template")
// and the resource type it loads. Modules with their own resources (sounds,
// particle templates) add theirs.
void registerEventObjectKind(std::string key, const std::type_info& type);

}  // namespace ink
