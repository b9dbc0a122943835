// The Animator component: plays a controller on its object. Each frame, in
// the engine's animation pass and on game time times `speed`, it advances
// the current state (and the one it blends into), takes transitions whose
// conditions hold, poses the children its clips name, moves the object by
// the clips' root motion when that is on, and calls the clips' events on
// every component of its object. Events fire once each time playback passes
// their moment, also when one frame steps over several of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace ink {

struct FieldInfo;

// Which object, property or field each curve of a state machine's clips
// drives: worked out once per state machine and shared by every Animator
// that plays it, directly or through an override, so a copied figure binds
// without allocating a map of its own. A key names a place, not a clip, so
// keys only ever join: a clip an override brings in later adds its own.
class AnimatorLayout {
public:
    struct Key {
        std::string path;
        CurveProperty property = CurveProperty::Rotation;
        std::string component, field;
    };

    const std::vector<Key>& keys() const { return keys_; }
    // Per curve of `clip`, the index of its key; -1 for the root curve.
    const std::vector<int>& bindingsOf(const AnimationClip& clip);

private:
    int keyFor(const AnimationCurve& curve);

    std::vector<Key> keys_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clips_;
};

// What content configures on an Animator. It is a base of its own so that
// the Animator's copy takes every field of it and still makes its room.
struct AnimatorSettings {
    RuntimeController* controller = nullptr;
    // When on, the clips' root curve moves the object; when off it is ignored.
    bool applyRootMotion = false;
    // Playback rate; 0 holds the pose.
    float speed = 1;
};

class Animator : public Component, public AnimatorSettings {
public:
    Animator() = default;
    // A copy (a template's instance, a copy a spawner keeps warm) binds its
    // controller's clips and makes room for its parameters and pose while it
    // is made, usually as a scene loads, so that switching it on in the middle
    // of a fight allocates nothing.
    Animator(const Animator& other);
    ~Animator() override;

    void onActivate() override;
    void onDeactivate() override;

    // The controller in use; swapping it starts the new one's default state
    // with its parameters at their defaults (the left state hears onExit).
    RuntimeController* runtimeController() const { return controller; }
    void setController(RuntimeController* c);
    // Binds every clip `other` can play and makes this Animator's room for
    // it too, so that a later swap to it (a finishing move's controller)
    // allocates nothing. Best done as the scene loads.
    void makeRoomFor(const RuntimeController& other);

    // Parameters by name. An unknown name is written to the log (once per
    // name) and otherwise ignored; reading one gives false / 0.
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Switches to a state at once, `normalizedTime` into it (in loops).
    // False, with a log line, if the controller has no such state.
    bool play(std::string_view state, float normalizedTime = 0);
    bool play(int stateHash, float normalizedTime = 0);
    // Blends into a state over `duration` seconds.
    bool crossFade(std::string_view state, float duration);

    // The state playing (during a blend, the one being left); 0 and "" with
    // no controller.
    int currentStateHash() const;
    const std::string& currentStateName() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    // How far into the current state, in loops.
    float currentNormalizedTime() const { return run_.current.time; }
    bool isInTransition() const { return run_.blending; }
    int nextStateHash() const;
    // Clips of the current state in order, after any override.
    std::vector<const AnimationClip*> currentClips() const;
    std::vector<std::string> currentClipNames() const;

    // One step of `seconds` of game time (the animation module calls it).
    void update(float seconds);

    static int stringToHash(std::string_view name) { return animationHash(name); }

private:
    struct Playing {
        int state = -1;
        float time = 0;      // loops
        float previous = 0;  // loops, before the last advance
        bool fresh = true;   // nothing of it played yet: events at its start are due
    };
    struct Binding {
        Ref<Object> target;
        Ref<Component> targetComponent;
        const FieldInfo* fieldInfo = nullptr;
        // Accumulated this frame.
        Vec2 sum;
        float weight = 0;
        float bestWeight = -1;
        Vec2 best;
        float lastApplied = -1;  // stepped values: what was last written
        bool touched = false;
    };

    void enterDefault();
    void resetParameters();
    void syncController();
    // Takes the layout of the controller as it is now, binds all its clips
    // and makes room for everything a frame of it fills.
    void bindLayout(Engine* engine);
    // Binds all the clips `c` plays into `layout` and makes the room a frame
    // of them fills.
    void roomFor(const RuntimeController& c, AnimatorLayout& layout);
    int parameterIndex(std::string_view name, ParameterType type) const;
    const AnimatorState* stateAt(int index) const;
    const AnimationClip* clipOf(const BlendChild& child) const;
    void blendWeights(const AnimatorState& s, std::vector<float>& out) const;
    float stateLength(const AnimatorState& s);
    bool stateLoops(const AnimatorState& s) const;
    void advance(Playing& p, float seconds);
    bool conditionsHold(const AnimatorTransition& t, const Playing& p) const;
    bool tryTransitions();
    void begin(int state, float duration, float offset);
    void finishBlend();
    void callEnter(int state);
    void callExit(int state);
    void collectEvents(const Playing& p);
    void pose(const Playing& p, float weight);
    void applyPose();
    void moveByRoot(const Playing& p, float weight);
    // The binding of each of the clip's curves (-1 for the root curve).
    const std::vector<int>& cacheFor(const AnimationClip* clip);
    bool resolve(int binding);
    void fireEvents();
    void warnOnce(const std::string& message) const;

    // Where the state machine is and what its clips are bound to: a copy
    // takes the configuration and starts fresh.
    struct Run {
        const AnimatorController* graph = nullptr;
        const RuntimeController* synced = nullptr;
        unsigned syncedVersion = 0;
        // The controller and version `bindings` were resolved for.
        const RuntimeController* bound = nullptr;
        unsigned boundVersion = 0;
        std::vector<float> params;
        Playing current, next;
        bool blending = false;
        float blendElapsed = 0, blendDuration = 0;
        bool registered = false;

        // What the curves drive, shared by every Animator of the controller;
        // `bindings` is this Animator's side of it, one per key.
        std::shared_ptr<AnimatorLayout> layout;
        // The bindings of the clips posed last (see cacheFor).
        struct ClipKeys {
            const AnimationClip* clip = nullptr;
            const std::vector<int>* keys = nullptr;
        };
        ClipKeys recentClips[2];
        std::vector<Binding> bindings;
        std::vector<int> touched;
        std::vector<float> weights;
        std::vector<const AnimationEvent*> dueEvents;
        std::vector<const AnimationClip*> dueClips;
        std::vector<Component*> receivers;
        // Room for the copy of the receivers an event is sent to, kept
        // between events so that a steady frame allocates nothing.
        std::vector<Component*> targets;
        // Traded with the three lists above while their events are sent.
        std::vector<const AnimationEvent*> spareEvents;
        std::vector<const AnimationClip*> spareClips;
        std::vector<Component*> spareTargets;
        int firing = 0;  // events being sent, so the spare lists are out
    };
    RunState<Run> run_;
    mutable RunState<std::vector<std::string>> warned_;
};

// The engine module that steps every running Animator in the animation pass.
// It joins the engine when the first Animator runs.
class AnimationModule : public EngineModule {
public:
    static AnimationModule& of(Engine& engine);
    void animate(float seconds) override;
    void add(Animator& a);
    void remove(Animator& a);
    std::size_t count() const { return live_; }
    // The shared layout of what `controller` plays; nullptr for a controller
    // with no state machine.
    std::shared_ptr<AnimatorLayout> layoutFor(const RuntimeController& controller);
    // Room in the list of shared layouts, so that a controller first
    // played mid-fight adds its own without growing it.
    void reserveLayouts(std::size_t count) { layouts_.reserve(count); }

private:
    std::vector<Animator*> animators_;
    std::unordered_map<const AnimatorController*, std::shared_ptr<AnimatorLayout>> layouts_;
    std::size_t live_ = 0;
    bool dirty_ = false;
};

// How a clip's "colliderEnabled" curve switches the colliders of an object.
// The default switches every component whose class is registered under a
// name ending in "Collider"; a physics module may put in its own.
using ColliderSwitch = void (*)(Object& object, bool enabled);
void setColliderSwitch(ColliderSwitch fn);

}  // namespace ink
