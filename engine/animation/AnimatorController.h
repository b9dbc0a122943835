// Animation controllers: the state machine an Animator runs, and override
// controllers that play a base controller with some of its clips replaced.
//
// A controller is content, "animations/<path>.controller.json":
//   { "name": "Player",                              (default: the file's name)
//     "parameters": [ { "name": "Ground", "type": "bool", "default": true },
//                     { "name": "Speed", "type": "float" },
//                     { "name": "Hit", "type": "trigger" } ],
//     "defaultState": "Idle",                        (default: the first state)
//     "states": [
//       { "name": "Idle", "clip": "Player/PlayerIdle", "speed": 1,
//         "behaviours": ["AnimationStateTracker"] },
//       { "name": "Move", "blend": { "parameter": "Speed",
//                                    "clips": [["Player/PlayerIdle", 0], ["Player/PlayerRun", 1]] } } ],
//     "transitions": [
//       { "from": "Idle", "to": "Move", "conditions": ["Speed > 0.1", "Ground"], "duration": 0.1 },
//       { "from": "*", "to": "Fall", "conditions": ["!Ground", "vSpeed < -0.5"] },
//       { "from": "Land", "to": "Idle", "exitTime": 1, "duration": 0.05 } ] }
// Conditions: a bool by name is true ("Ground") or false ("!Ground"); a
// trigger by name is set; a float compares with "<" or ">". A transition
// from "*" leaves any state (never the state it leads to, unless
// "canTransitionToSelf" is true). "exitTime" is in loops of the source
// state: the transition may fire only once that point is passed (for an
// exit time below 1 on a looping state, each time the loop passes it).
// "duration" is the blend in seconds. A transition with neither conditions
// nor an exit time is refused, since it would fire every frame.
//
// An override controller is a file in the same folder with a base:
//   { "name": "SwordOverride", "base": "Player/Player",
//     "clips": { "Void": "Spells/ShadowThorns" } }
// Its slots are named after the base's placeholder clips ("Void", "Void 1",
// "Void 2"); a cleared slot plays the placeholder again.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Resource.h"

namespace ink {

class AnimationClip;
class Animator;
class Data;
class Library;
class LoadContext;
struct AnimatorState;

// Name hashes of states and parameters (32-bit FNV-1a), stable across runs.
int animationHash(std::string_view name);

// Code run when an Animator enters or leaves a state that carries it.
// Behaviours are registered by name and named in the controller file; one
// instance serves every Animator that plays the controller, so a behaviour
// keeps per-object state in the Animator's object, not in itself.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onEnter(Animator&, const AnimatorState&) {}
    virtual void onExit(Animator&, const AnimatorState&) {}
};

using StateBehaviourFactory = std::unique_ptr<StateBehaviour> (*)();
bool registerStateBehaviour(const char* name, StateBehaviourFactory factory);

// INK_STATE_BEHAVIOUR(AnimationStateTracker); in the class's .cpp file.
#define INK_STATE_BEHAVIOUR(Type)                                                                     \
    [[maybe_unused]] static const bool inkBehaviourRegistered_##Type = ::ink::registerStateBehaviour( \
        #Type, []() -> std::unique_ptr<::ink::StateBehaviour> { return std::make_unique<Type>(); })

enum class ParameterType { Bool, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less };
    int parameter = 0;  // index into the controller's parameters
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // loops of the source state
    float duration = 0;  // seconds
    float offset = 0;    // where the target starts, as a fraction of its length
    bool canTransitionToSelf = false;
};

struct BlendChild {
    const AnimationClip* clip = nullptr;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    // One clip, or a 1D blend of clips by a float parameter.
    std::vector<BlendChild> clips;
    int blendParameter = -1;
    float speed = 1;
    std::vector<StateBehaviour*> behaviours;
    std::vector<int> transitions;  // indices, in file order
};

class AnimatorController;

// What an Animator plays: a controller, or an override of one.
class RuntimeController : public Resource {
public:
    // The controller's name; the file's name unless set.
    const std::string& name() const { return name_.empty() ? resourceName() : name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The state machine played; nullptr for an override without a base.
    virtual const AnimatorController* graph() const = 0;
    // The clip to play in place of `clip`.
    virtual const AnimationClip* resolve(const AnimationClip* clip) const { return clip; }
    // Changes whenever what the controller plays changes, so Animators
    // playing it rebuild what they cached.
    unsigned version() const { return version_; }

protected:
    void changed() { ++version_; }

private:
    std::string name_;
    unsigned version_ = 0;
};

class AnimatorController : public RuntimeController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;
    int defaultState = 0;

    const AnimatorController* graph() const override { return this; }
    int findState(std::string_view name) const;
    int findStateByHash(int hash) const;
    int findParameter(std::string_view name) const;

    // Builds a controller from parsed data; throws ContentError naming `file`.
    static std::unique_ptr<AnimatorController> fromData(const Data& data, const std::string& file, Library& library);

private:
    std::vector<std::unique_ptr<StateBehaviour>> ownedBehaviours_;
};

class AnimatorOverrideController : public RuntimeController {
public:
    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(RuntimeController* base) { setBase(base); }

    RuntimeController* base() const { return base_; }
    void setBase(RuntimeController* base);
    const AnimatorController* graph() const override { return base_ ? base_->graph() : nullptr; }
    const AnimationClip* resolve(const AnimationClip* clip) const override;

    // Plays `clip` wherever the base plays the placeholder clip named `slot`;
    // nullptr clears the slot.
    void set(std::string_view slot, const AnimationClip* clip);
    void clear(std::string_view slot) { set(slot, nullptr); }
    const AnimationClip* get(std::string_view slot) const;

    static std::unique_ptr<AnimatorOverrideController> fromData(const Data& data, const std::string& file,
                                                                Library& library);

private:
    RuntimeController* base_ = nullptr;
    std::map<std::string, const AnimationClip*, std::less<>> slots_;
    // What slots_ gives for the clips asked after lately (nullptr: none of
    // its slots), emptied whenever a slot changes.
    struct Looked {
        const AnimationClip* clip = nullptr;
        const AnimationClip* own = nullptr;
    };
    mutable std::array<Looked, 16> looked_{};
};

// Content fields that name a controller: every controller file loads once,
// as a RuntimeController, whichever kind the field asks for.
void readValue(const Data& d, RuntimeController*& out, LoadContext& ctx);
void readValue(const Data& d, AnimatorController*& out, LoadContext& ctx);
void readValue(const Data& d, AnimatorOverrideController*& out, LoadContext& ctx);

}  // namespace ink
