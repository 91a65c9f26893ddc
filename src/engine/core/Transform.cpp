/*
 * Computes world values by walking from a node up to its root on each call, with no cache to
 * invalidate. Positions go through the virtual LocalPosition and SetLocalPosition, so a derived
 * layout takes part in the same walk.
 */
#include "engine/core/Transform.h"

#include "engine/core/Node.h"

namespace engine {

namespace {

float DivideOrZero(float value, float divisor)
{
    // A zero scale flattens the axis and its local coordinate cannot be recovered, so 0 stands in
    // for it.
    return divisor == 0.0f ? 0.0f : value / divisor;
}

} // namespace

Transform* Transform::ParentTransform() const
{
    Node* parent = GetNode().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vector3 Transform::WorldPosition() const
{
    Vector3 position = LocalPosition();
    // Each parent scales the position, then adds its own: local 2 under a parent at 10 with scale
    // 3 gives 10 + 3 * 2 = 16.
    for (const Transform* parent = ParentTransform(); parent; parent = parent->ParentTransform())
        position = parent->LocalPosition() + Vector3::Scale(parent->LocalScale(), position);
    return position;
}

void Transform::SetWorldPosition(Vector3 position)
{
    const Transform* parent = ParentTransform();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Vector3 Transform::WorldScale() const
{
    Vector3 scale = _localScale;
    for (const Transform* parent = ParentTransform(); parent; parent = parent->ParentTransform())
        scale = Vector3::Scale(parent->LocalScale(), scale);
    return scale;
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const
{
    return WorldPosition() + Vector3::Scale(WorldScale(), localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const
{
    Vector3 offset = worldPoint - WorldPosition();
    Vector3 scale = WorldScale();
    return {DivideOrZero(offset.x, scale.x), DivideOrZero(offset.y, scale.y), DivideOrZero(offset.z, scale.z)};
}

} // namespace engine
