#pragma once

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1.0f;
};

// Runs an AnimatorController on its node: each layer plays one state, whose clip's curves
// are applied to the node's subtree every animation phase; bool parameters drive the
// transitions. Playing, parameters and state info take names or their StringToHash ids.
//
// Timing: a state entered by Play or a transition starts at its entry time and advances by
// delta time x Speed() x the state's speed from the next animation phase on (the one of the
// same frame when entered before it). Events of the clip fire for the times passed, the
// entry time included; they are delivered at Animation order 100. After advancing, the
// first transition whose conditions hold is taken (transitions from any state first, never
// into the state already playing), and the new state's first pose is applied at once.
//
// While disabled (or on an inactive node) nothing advances. Re-enabled, it goes on where it
// was when KeepStateOnDisable() is set; otherwise every layer returns to its default state at
// time 0 and the parameters to their defaults, dropping what was played or set meanwhile.
class Animator final : public AnimatedComponent {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller);

    static int StringToHash(std::string_view name);

    // Freezes the controller; every layer enters its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }

    // Enters the state from normalizedTime x its clip's length. Layer -1 takes the first
    // layer that has the state. Throws std::logic_error without a controller,
    // std::invalid_argument for a state the layer does not have and std::out_of_range for a
    // layer that does not exist.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // Whether Play would find the state: on that layer, or on any with layer -1. False without
    // a controller and for a layer that does not exist.
    bool HasState(std::string_view stateName, int layer = -1) const;

    // Unknown parameters throw std::invalid_argument (and std::logic_error without a
    // controller).
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;

    int LayerCount() const { return static_cast<int>(_layers.size()); }
    // -1 for a name no layer has.
    int GetLayerIndex(std::string_view name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clip of the layer's state, when it has one.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    float Speed() const { return _speed; }
    // Below 0 counts as 0: playback only runs forwards.
    void SetSpeed(float speed) { _speed = speed < 0.0f ? 0.0f : speed; }

    bool KeepStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // A state resolves its clip's paths when it is entered; this resolves them again, for
    // subtrees built or changed after that.
    void Rebind();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Advance(float deltaSeconds) override;

private:
    struct Layer {
        int state = -1;
        double time = 0.0;
        // Events at the entry time are still to fire.
        bool entered = false;
        AnimationBinding binding;
    };

    const AnimatorController& RequireController() const;
    int RequireParameter(int id) const;
    const AnimatorController::CompiledState* CurrentState(int layer) const;
    void Enter(int layer, int state, float normalizedTime);
    void ResetToDefaults();
    bool TakeTransition(int layer);
    // False when the animator was switched off or destroyed meanwhile.
    bool ApplyPose(Layer& playback, double time);
    bool Holds(const AnimatorController::CompiledTransition& transition, float normalizedTime) const;
    static float NormalizedTime(const AnimatorController::CompiledState& state, double time);

    std::shared_ptr<AnimatorController> _controller;
    std::vector<Layer> _layers;
    std::vector<bool> _parameters;
    float _speed = 1.0f;
    bool _keepStateOnDisable = false;
    bool _disabled = false;
    // Changes with every SetController, so an advance knows its layers were replaced.
    uint64_t _controllerVersion = 0;
};

} // namespace engine
