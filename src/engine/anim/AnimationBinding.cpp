/*
 * Connects a clip's curves to the nodes they drive and writes sampled values to them. Resolve
 * groups the curves by node into targets, each with a slot per property, and Apply turns a time
 * into a position in the clip and samples every filled slot. Targets hold raw pointers into the
 * clip's curves, so the curve version is compared before each use and the shared clip pointer
 * keeps the curves alive.
 */
#include "engine/anim/AnimationBinding.h"

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <cmath>

namespace engine {

namespace {

int Index(AnimatedProperty property)
{
    return static_cast<int>(property);
}

// Relies on the order of AnimatedProperty: the members of one vector or colour must stay next to
// each other.
bool InRange(AnimatedProperty property, AnimatedProperty first, AnimatedProperty last)
{
    return Index(property) >= Index(first) && Index(property) <= Index(last);
}

// Overrides the components of value that have a curve, starting at the first property.
template <class Apply>
void Override(const std::array<const AnimationCurve*, AnimatedPropertyCount>& curves, AnimatedProperty first, int count,
    float time, Apply apply)
{
    // The slot is first plus axis, so PositionX with axis 2 reads PositionZ. An axis without a
    // curve is not touched and keeps the node's present value.
    for (int axis = 0; axis < count; ++axis)
        if (const AnimationCurve* curve = curves[Index(first) + axis])
            apply(axis, curve->Evaluate(time));
}

} // namespace

void AnimationBinding::Bind(std::shared_ptr<const AnimationClip> clip, Node& root)
{
    _clip = std::move(clip);
    _root = ObjectPtr<Node>(root);
    Resolve();
}

void AnimationBinding::Reset()
{
    _clip.reset();
    _root.Reset();
    _targets.clear();
    _changesActivation = false;
}

void AnimationBinding::Resolve()
{
    _targets.clear();
    _changesActivation = false;
    Node* root = _root.Get();
    if (!_clip || !root)
        return;
    // Recorded with the pointers taken below, so Apply can tell when they are out of date.
    _curveVersion = _clip->CurveVersion();
    for (const ClipCurve& clipCurve : _clip->Curves()) {
        Node* node = clipCurve.path.empty() ? root : root->Find(clipCurve.path);
        if (!node)
            continue;
        // Curves for the same node share a target, so its position, scale or colour is written
        // once per Apply, not once per axis.
        Target* target = nullptr;
        for (auto& existing : _targets)
            if (existing.node.Get() == node)
                target = &existing;
        if (!target) {
            // Growing the vector may move the targets, so this pointer is used only within the
            // current pass and looked up again for the next curve.
            _targets.push_back({});
            target = &_targets.back();
            target->node = ObjectPtr<Node>(node);
            target->canvasGroup = ObjectPtr<CanvasGroup>(node->GetComponent<CanvasGroup>());
            target->graphic = ObjectPtr<Graphic>(node->GetComponent<Graphic>());
        }
        AnimatedProperty property = clipCurve.property;
        if (property == AnimatedProperty::Alpha && !target->canvasGroup)
            continue;
        bool isColor = InRange(property, AnimatedProperty::ColorR, AnimatedProperty::ColorA);
        if (isColor && !target->graphic)
            continue;
        target->curves[Index(property)] = &clipCurve.curve;
        target->position |= InRange(property, AnimatedProperty::PositionX, AnimatedProperty::PositionZ);
        target->scale |= InRange(property, AnimatedProperty::ScaleX, AnimatedProperty::ScaleZ);
        target->color |= isColor;
        _changesActivation |= property == AnimatedProperty::Active;
    }
}

void AnimationBinding::Apply(double time)
{
    if (!_clip)
        return;
    // The targets point into the clip's curves, which a change may have moved.
    if (_clip->CurveVersion() != _curveVersion)
        Resolve();
    double length = _clip->Length();
    // For a clip of 2 seconds, time 5 gives 1 when looping and 2 when not; a negative time gives
    // 0. A looping clip at exactly 2 is back at 0. The wrap is done in double, so a long play
    // loses less precision before narrowing to float.
    double local = time < 0.0 ? 0.0 : time;
    if (_clip->IsLooping() && length > 0.0)
        local = std::fmod(local, length);
    else if (local > length)
        local = length;
    float at = static_cast<float>(local);

    // Activation runs component callbacks that may change this binding, so it comes last,
    // from a list of its own.
    std::vector<std::pair<ObjectPtr<Node>, bool>> activations;
    for (const Target& target : _targets) {
        Node* node = target.node.Get();
        if (!node)
            continue;
        const auto& curves = target.curves;
        if (target.position) {
            Transform& transform = node->GetTransform();
            // Starts from the current position, so that axes with no curve are written back
            // unchanged.
            Vector3 position = transform.LocalPosition();
            float* axes[] = {&position.x, &position.y, &position.z};
            Override(curves, AnimatedProperty::PositionX, 3, at, [&](int axis, float value) { *axes[axis] = value; });
            transform.SetLocalPosition(position);
        }
        if (target.scale) {
            Transform& transform = node->GetTransform();
            Vector3 scale = transform.LocalScale();
            float* axes[] = {&scale.x, &scale.y, &scale.z};
            Override(curves, AnimatedProperty::ScaleX, 3, at, [&](int axis, float value) { *axes[axis] = value; });
            transform.SetLocalScale(scale);
        }
        if (target.color)
            if (Graphic* graphic = target.graphic.Get()) {
                Color color = graphic->GetColor();
                float* channels[] = {&color.r, &color.g, &color.b, &color.a};
                Override(
                    curves, AnimatedProperty::ColorR, 4, at, [&](int axis, float value) { *channels[axis] = value; });
                graphic->SetColor(color);
            }
        if (const AnimationCurve* alpha = curves[Index(AnimatedProperty::Alpha)])
            if (CanvasGroup* group = target.canvasGroup.Get())
                group->SetAlpha(alpha->Evaluate(at));
        if (const AnimationCurve* active = curves[Index(AnimatedProperty::Active)]) {
            bool on = active->Evaluate(at) > 0.5f;
            // Only a real change is queued, so a steady curve does not call SetActive every frame.
            if (node->ActiveSelf() != on)
                activations.emplace_back(target.node, on);
        }
    }
    // An earlier callback in this list may have destroyed a later node, so each pointer is tested
    // again just before use.
    for (auto& [node, on] : activations)
        if (node)
            node->SetActive(on);
}

} // namespace engine
