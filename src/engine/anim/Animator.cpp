/*
 * Plays the states of a shared, frozen controller on one node. The controller holds the
 * definition; the animator holds the playback: per layer a state index, a time in seconds and a
 * binding of the clip to the node's subtree, plus the current parameter values. Play, a reset and
 * a transition all go through Enter, which only records the new state. Advance then handles each
 * layer in turn: it moves the time, queues the events passed, applies the pose and checks the
 * transitions. Applying a pose can run foreign callbacks, so Advance stops when ApplyPose reports
 * that its layers can no longer be relied on.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Node.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    int hash = Animator::StringToHash(name);
    // An info read from a layer without a state has fullPathHash 0 and so matches no name.
    return fullPathHash != 0 && (hash == fullPathHash || hash == shortNameHash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const
{
    return fullPathHash != 0 && Animator::StringToHash(tag) == tagHash;
}

Animator::Animator(std::shared_ptr<AnimatorController> controller)
{
    SetController(std::move(controller));
}

int Animator::StringToHash(std::string_view name)
{
    // 32-bit FNV-1a: stable across runs and machines, so ids can be kept as constants.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // Going through uint8_t keeps the signedness of char, which differs between platforms, out
        // of the hash.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller)
{
    // Comes first because Freeze throws on a bad definition; the animator then still has its
    // previous controller and layers.
    if (controller)
        controller->Freeze();
    _controller = std::move(controller);
    ++_controllerVersion;
    _layers.clear();
    _parameters.clear();
    if (_controller)
        _layers.resize(_controller->Layers().size());
    ResetToDefaults();
}

const AnimatorController& Animator::RequireController() const
{
    if (!_controller)
        throw std::logic_error("animator on \"" + GetNode().Name() + "\" has no controller");
    return *_controller;
}

void Animator::ResetToDefaults()
{
    if (!_controller)
        return;
    _parameters.clear();
    // Copied in definition order, so a parameter's index in the controller is also its index in
    // _parameters.
    for (const auto& parameter : _controller->Parameters())
        _parameters.push_back(parameter.defaultValue);
    for (int layer = 0; layer < LayerCount(); ++layer) {
        int state = _controller->Layers()[layer].defaultState;
        if (state >= 0)
            Enter(layer, state, 0.0f);
        else
            _layers[layer] = Layer {};
    }
}

void Animator::Enter(int layer, int state, float normalizedTime)
{
    const auto& compiled = _controller->Layers()[layer].states[state];
    Layer& playback = _layers[layer];
    playback.state = state;
    // Entry time in seconds: 0.25 into a clip of 2 seconds starts at 0.5. Without a clip it is 0
    // whatever was asked for.
    playback.time = static_cast<double>(normalizedTime) * (compiled.state.clip ? compiled.state.clip->Length() : 0.0f);
    playback.entered = true;
    if (compiled.state.clip)
        playback.binding.Bind(compiled.state.clip, GetNode());
    else
        playback.binding.Reset();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    const AnimatorController& controller = RequireController();
    if (layer >= LayerCount() || layer < -1)
        throw std::out_of_range(
            "animator controller \"" + controller.Name() + "\" has no layer " + std::to_string(layer));
    int first = layer < 0 ? 0 : layer;
    int last = layer < 0 ? LayerCount() - 1 : layer;
    for (int candidate = first; candidate <= last; ++candidate)
        if (int state = controller.FindState(candidate, stateName); state >= 0) {
            // Only the layer's record and binding change here; the pose follows with the next
            // Advance.
            Enter(candidate, state, normalizedTime);
            return;
        }
    throw std::invalid_argument(
        "animator controller \"" + controller.Name() + "\" has no state \"" + std::string(stateName) + "\"");
}

bool Animator::HasState(std::string_view stateName, int layer) const
{
    if (!_controller || layer >= LayerCount() || layer < -1)
        return false;
    int first = layer < 0 ? 0 : layer;
    int last = layer < 0 ? LayerCount() - 1 : layer;
    for (int candidate = first; candidate <= last; ++candidate)
        if (_controller->FindState(candidate, stateName) >= 0)
            return true;
    return false;
}

int Animator::RequireParameter(int id) const
{
    int index = RequireController().FindParameter(id);
    if (index < 0)
        throw std::invalid_argument(
            "animator controller \"" + _controller->Name() + "\" has no parameter with id " + std::to_string(id));
    return index;
}

void Animator::SetBool(int id, bool value)
{
    _parameters[RequireParameter(id)] = value;
}

bool Animator::GetBool(int id) const
{
    return _parameters[RequireParameter(id)];
}

int Animator::GetLayerIndex(std::string_view name) const
{
    for (int layer = 0; layer < LayerCount(); ++layer)
        if (_controller->Layers()[layer].name == name)
            return layer;
    return -1;
}

// The pointer leads into the controller's compiled layers, so it must not be kept past a
// SetController. Null means that the layer exists but has no state.
const AnimatorController::CompiledState* Animator::CurrentState(int layer) const
{
    if (layer < 0 || layer >= LayerCount())
        throw std::out_of_range("animator on \"" + GetNode().Name() + "\" has no layer " + std::to_string(layer));
    int state = _layers[layer].state;
    return state < 0 ? nullptr : &_controller->Layers()[layer].states[state];
}

// Not wrapped for looping clips: 3 seconds into a clip of 2 seconds gives 1.5. Without a clip or a
// length it gives 1, so an exit time up to 1 is reached at once.
float Animator::NormalizedTime(const AnimatorController::CompiledState& state, double time)
{
    float length = state.state.clip ? state.state.clip->Length() : 0.0f;
    return length > 0.0f ? static_cast<float>(time / length) : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    const auto* state = CurrentState(layer);
    if (!state)
        return {};
    const auto& clip = state->state.clip;
    // The speed reported is the state's own factor, without the animator's Speed().
    return {state->fullPathHash, state->shortNameHash, state->tagHash, NormalizedTime(*state, _layers[layer].time),
        clip ? clip->Length() : 0.0f, state->state.speed, clip && clip->IsLooping()};
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const
{
    const auto* state = CurrentState(layer);
    if (!state || !state->state.clip)
        return {};
    return {{state->state.clip, 1.0f}};
}

// Renews the bindings only: state, time and events still due at the entry time stay, and newly
// found targets get their pose with the next Advance.
void Animator::Rebind()
{
    for (int layer = 0; layer < LayerCount(); ++layer) {
        Layer& playback = _layers[layer];
        playback.binding.Reset();
        if (const auto* state = CurrentState(layer); state && state->state.clip)
            playback.binding.Bind(state->state.clip, GetNode());
    }
}

// Only OnDisable sets _disabled, so the first enable resets nothing and a Play or SetBool made
// before it is kept.
void Animator::OnEnable()
{
    // The reset waits for the re-enable: a node being destroyed is not walked for bindings.
    if (std::exchange(_disabled, false) && !_keepStateOnDisable)
        ResetToDefaults();
}

void Animator::OnDisable()
{
    _disabled = true;
}

// The normalized time keeps growing over loops, so an exit time of 0.9 is met from 90% of the
// first play onwards, not just near the end of each loop. Every condition must match.
bool Animator::Holds(const AnimatorController::CompiledTransition& transition, float normalizedTime) const
{
    if (transition.exitTime && normalizedTime < *transition.exitTime)
        return false;
    for (auto [parameter, value] : transition.conditions)
        if (_parameters[parameter] != value)
            return false;
    return true;
}

// The layer must be playing a state. Takes at most one transition per call, and time beyond the
// exit time is not carried over into the new state.
bool Animator::TakeTransition(int layer)
{
    const auto& compiledLayer = _controller->Layers()[layer];
    Layer& playback = _layers[layer];
    const auto& current = compiledLayer.states[playback.state];
    float normalizedTime = NormalizedTime(current, playback.time);
    // Without the destination check, a condition that stays true would restart the state in every
    // advance.
    for (const auto& transition : compiledLayer.anyStateTransitions)
        if (transition.destination != playback.state && Holds(transition, normalizedTime)) {
            Enter(layer, transition.destination, 0.0f);
            return true;
        }
    // Here the destination may be the current state itself, which restarts it.
    for (const auto& transition : current.transitions)
        if (Holds(transition, normalizedTime)) {
            Enter(layer, transition.destination, 0.0f);
            return true;
        }
    return false;
}

void Animator::Advance(float deltaSeconds)
{
    if (!_controller)
        return;
    AnimationSystem* system = System();
    for (int layer = 0; layer < LayerCount(); ++layer) {
        Layer& playback = _layers[layer];
        if (playback.state < 0)
            continue;
        const auto& state = _controller->Layers()[layer].states[playback.state];
        // With a delta of 0.1, an animator speed of 2 and a state speed of 0.5, time moves by 0.1.
        // A negative state speed counts as 0 and holds the state where it is.
        double from = playback.time;
        double to
            = from + static_cast<double>(deltaSeconds) * _speed * (state.state.speed < 0.0f ? 0.0f : state.state.speed);
        const auto& clip = state.state.clip;
        if (clip && system && !clip->Events().empty())
            clip->VisitEvents(
                from, to, playback.entered, [&](const AnimationEvent& event) { system->QueueEvent(*this, event); });
        // Flag and time are written before the pose is applied: a callback that enters another
        // state then has its entry time and flag kept.
        playback.entered = false;
        playback.time = to;
        // After false, this object may be gone and playback and state may dangle, so nothing of
        // them may be touched again. The remaining layers are skipped for this frame.
        if (!ApplyPose(playback, to))
            return;
        // entered stays set for the new state, so its events at time 0 are queued by the next
        // Advance.
        if (TakeTransition(layer) && !ApplyPose(_layers[layer], 0.0))
            return;
    }
}

bool Animator::ApplyPose(Layer& playback, double time)
{
    if (!playback.binding.ChangesActivation()) {
        playback.binding.Apply(time);
        return true;
    }
    // Curves may switch nodes off, this one included, and their callbacks may end it or give
    // it another controller.
    ObjectPtr<Animator> self(this);
    uint64_t version = _controllerVersion;
    playback.binding.Apply(time);
    // self is tested first, since the other two would read a destroyed object. The version also
    // catches the same controller being set again, which rebuilds _layers and leaves old
    // references dangling.
    return self && IsActiveAndEnabled() && _controllerVersion == version;
}

} // namespace engine
