/*
 * Collects layers, states, parameters and transitions by name, then turns them into index-based
 * tables that animators read while playing. The Add and Set calls fill the definitions and mostly
 * leave names unchecked, so a transition or default may name a state that is added later. Freeze
 * checks and resolves everything at once; from then on those calls throw, which lets several
 * animators share one controller. FindState reads the compiled tables, while FindParameter works
 * before freezing too and is used during the build.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"

#include <stdexcept>

namespace engine {

AnimatorController::AnimatorController(std::string name) : _name(std::move(name))
{
    // Layer 0 has to exist from the start, as it is the default layer argument of the calls that
    // add states and transitions.
    _layers.push_back({"Base Layer", {}, {}, {}});
}

void AnimatorController::ThrowIfFrozen() const
{
    if (_frozen)
        throw std::logic_error("animator controller \"" + _name + "\" is in use and cannot change");
}

AnimatorController::LayerDefinition& AnimatorController::Layer(int layer)
{
    if (layer < 0 || layer >= static_cast<int>(_layers.size()))
        throw std::out_of_range("animator controller \"" + _name + "\" has no layer " + std::to_string(layer));
    return _layers[layer];
}

int AnimatorController::AddLayer(std::string name)
{
    ThrowIfFrozen();
    _layers.push_back({std::move(name), {}, {}, {}});
    return static_cast<int>(_layers.size()) - 1;
}

void AnimatorController::AddBool(std::string name, bool defaultValue)
{
    ThrowIfFrozen();
    int hash = Animator::StringToHash(name);
    // Compared by hash because parameters are looked up by hash alone: two different names with an
    // equal hash are refused as well.
    if (FindParameter(hash) >= 0)
        throw std::invalid_argument("animator parameter \"" + name + "\" is defined twice");
    _parameters.push_back({std::move(name), hash, defaultValue});
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip, int layer)
{
    ThrowIfFrozen();
    auto& states = Layer(layer).states;
    // A repeated name is accepted here and refused by Freeze.
    states.push_back({std::move(name), std::move(clip), {}, 1.0f});
    return states.back();
}

void AnimatorController::SetDefaultState(std::string name, int layer)
{
    ThrowIfFrozen();
    Layer(layer).defaultState = std::move(name);
}

void AnimatorController::AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
    std::optional<float> exitTime, int layer)
{
    ThrowIfFrozen();
    Layer(layer).transitions.push_back({std::move(from), std::move(to), std::move(conditions), exitTime});
}

int AnimatorController::FindParameter(int hash) const
{
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].hash == hash)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const
{
    // Before Freeze the table is empty, so at() throws std::out_of_range; a negative layer becomes
    // a huge index and throws too. Only the state's own name is compared: "Open" can be found
    // where "Base Layer.Open" is not.
    const auto& states = _compiled.at(layer).states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].state.name == name)
            return static_cast<int>(i);
    return -1;
}

// The layer must already hold all its states, because the destination becomes a position in that
// list.
AnimatorController::CompiledTransition AnimatorController::Compile(
    const AnimatorTransition& transition, const CompiledLayer& layer) const
{
    auto where = [&] { return " in layer \"" + layer.name + "\" of \"" + _name + "\""; };
    CompiledTransition compiled {-1, {}, transition.exitTime};
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].state.name == transition.to)
            compiled.destination = static_cast<int>(i);
    if (compiled.destination < 0)
        throw std::invalid_argument("transition to unknown state \"" + transition.to + "\"" + where());
    for (const auto& condition : transition.conditions) {
        // The index found here is the one Animator uses on its own parameter values, so the
        // parameter order must not change afterwards.
        int parameter = FindParameter(Animator::StringToHash(condition.parameter));
        if (parameter < 0)
            throw std::invalid_argument("transition on unknown parameter \"" + condition.parameter + "\"" + where());
        compiled.conditions.emplace_back(parameter, condition.value);
    }
    // With neither, the transition would hold in every advance and its state would be left as soon
    // as it was played.
    if (compiled.conditions.empty() && !compiled.exitTime)
        throw std::invalid_argument(
            "transition to \"" + transition.to + "\" has neither a condition nor an exit time" + where());
    return compiled;
}

void AnimatorController::Freeze()
{
    if (_frozen)
        return;
    // Built aside and moved in at the end: if a check throws, the controller stays unfrozen,
    // without half-built tables, and can still be corrected.
    std::vector<CompiledLayer> compiled;
    for (const LayerDefinition& definition : _layers) {
        CompiledLayer layer {definition.name, {}, definition.states.empty() ? -1 : 0, {}};
        for (const AnimatorState& state : definition.states) {
            // Names must be unique within a layer, since transitions and FindState pick a state by
            // name. Two layers may use the same one.
            for (const auto& other : layer.states)
                if (other.state.name == state.name)
                    throw std::invalid_argument("state \"" + state.name + "\" is defined twice in \"" + _name + "\"");
            // State "Open" in "Base Layer" gets the hash of "Base Layer.Open" as its full path.
            // The state is copied, so writing later through a reference from AddState does not
            // reach the compiled one.
            layer.states.push_back({state, Animator::StringToHash(definition.name + "." + state.name),
                Animator::StringToHash(state.name), Animator::StringToHash(state.tag), {}});
        }
        if (!definition.defaultState.empty()) {
            // Replaces the first-state default, so that an unknown name shows up as -1 below.
            layer.defaultState = -1;
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].state.name == definition.defaultState)
                    layer.defaultState = static_cast<int>(i);
            if (layer.defaultState < 0)
                throw std::invalid_argument(
                    "default state \"" + definition.defaultState + "\" is unknown in \"" + _name + "\"");
        }
        // Runs once all states of the layer are in. Definition order is kept and matters: Animator
        // takes the first transition that holds.
        for (const AnimatorTransition& transition : definition.transitions) {
            CompiledTransition resolved = Compile(transition, layer);
            if (transition.from.empty()) {
                layer.anyStateTransitions.push_back(std::move(resolved));
                continue;
            }
            bool found = false;
            for (auto& state : layer.states)
                if (state.state.name == transition.from) {
                    state.transitions.push_back(resolved);
                    found = true;
                }
            if (!found)
                throw std::invalid_argument(
                    "transition from unknown state \"" + transition.from + "\" in \"" + _name + "\"");
        }
        compiled.push_back(std::move(layer));
    }
    _compiled = std::move(compiled);
    _frozen = true;
}

} // namespace engine
