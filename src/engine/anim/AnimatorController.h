#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    // A state without a clip holds whatever its properties were.
    std::shared_ptr<AnimationClip> clip;
    std::string tag;
    float speed = 1.0f;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

// Leaves `from` (or any other state when `from` is empty) for `to` in the first advance in
// which every condition holds and, with an exit time, the state's normalized time has
// reached it. A transition needs at least one of the two.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
};

// The state machine an Animator runs: layers of named states with their clips, bool
// parameters, and transitions. Built in code beside the template that uses it, then shared
// by every animator that runs it; it can no longer change once an animator uses it.
class AnimatorController {
public:
    struct CompiledTransition {
        int destination;
        std::vector<std::pair<int, bool>> conditions; // parameter index, required value
        std::optional<float> exitTime;
    };
    struct CompiledState {
        AnimatorState state;
        int fullPathHash;
        int shortNameHash;
        int tagHash;
        std::vector<CompiledTransition> transitions;
    };
    struct CompiledLayer {
        std::string name;
        std::vector<CompiledState> states;
        int defaultState; // -1 for a layer without states
        std::vector<CompiledTransition> anyStateTransitions;
    };
    struct Parameter {
        std::string name;
        int hash;
        bool defaultValue;
    };

    // Starts with one layer, "Base Layer".
    explicit AnimatorController(std::string name);

    const std::string& Name() const { return _name; }

    // Returns the new layer's index.
    int AddLayer(std::string name);
    void AddBool(std::string name, bool defaultValue = false);
    // The returned state takes a tag and a speed; the reference lasts until the next AddState.
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, int layer = 0);
    // Without this the first state added is the default.
    void SetDefaultState(std::string name, int layer = 0);
    // An empty `from` is any state.
    void AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
        std::optional<float> exitTime = std::nullopt, int layer = 0);

    // Checks names and resolves them; later changes throw std::logic_error. Throws
    // std::invalid_argument for a transition to or from an unknown state, on an unknown
    // parameter, or with neither conditions nor exit time, and for duplicate names.
    void Freeze();
    bool IsFrozen() const { return _frozen; }

    // Valid once frozen.
    const std::vector<CompiledLayer>& Layers() const { return _compiled; }
    const std::vector<Parameter>& Parameters() const { return _parameters; }
    // -1 when there is none.
    int FindParameter(int hash) const;
    int FindState(int layer, std::string_view name) const;

private:
    struct LayerDefinition {
        std::string name;
        std::vector<AnimatorState> states;
        std::string defaultState;
        std::vector<AnimatorTransition> transitions;
    };

    void ThrowIfFrozen() const;
    LayerDefinition& Layer(int layer);
    CompiledTransition Compile(const AnimatorTransition& transition, const CompiledLayer& layer) const;

    std::string _name;
    std::vector<LayerDefinition> _layers;
    std::vector<Parameter> _parameters;
    std::vector<CompiledLayer> _compiled;
    bool _frozen = false;
};

} // namespace engine
