#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position and scale of a node relative to its parent. There is no rotation: nothing
// the client draws is rotated. World values fold the parents' scale and position in.
class Transform : public Component {
public:
    Transform() = default;

    virtual Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 position) { _localPosition = position; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }

    Vector3 WorldPosition() const;
    void SetWorldPosition(Vector3 position);
    // The product of the scales from the root down to this node.
    Vector3 WorldScale() const;

    // Null for a root.
    Transform* ParentTransform() const;
    // A point in this node's local space, in world space; and back.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;

private:
    Vector3 _localPosition;
    Vector3 _localScale = Vector3::One();
};

} // namespace engine
