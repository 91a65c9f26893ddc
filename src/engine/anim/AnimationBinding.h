#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/ObjectPtr.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Transform;
class CanvasGroup;
class Graphic;

// A clip's curves resolved against one root node, so that sampling every frame does not
// look paths up again. Targets that are missing (no node at the path, no CanvasGroup for
// alpha, no Graphic for colour) are skipped; targets destroyed later are skipped too.
class AnimationBinding {
public:
    AnimationBinding() = default;

    // Resolves the clip's paths under the root now.
    void Bind(std::shared_ptr<const AnimationClip> clip, Node& root);
    void Reset();
    const AnimationClip* Clip() const { return _clip.get(); }

    // Applies the clip's pose at the time in seconds since the clip started (wrapped for a
    // looping clip, held at the ends otherwise). Resolves again first when the clip's curves
    // changed since the binding was made.
    void Apply(double time);
    // Some curve switches nodes on or off, which runs component callbacks.
    bool ChangesActivation() const { return _changesActivation; }

private:
    struct Target {
        ObjectPtr<Node> node;
        ObjectPtr<CanvasGroup> canvasGroup;
        ObjectPtr<Graphic> graphic;
        std::array<const AnimationCurve*, AnimatedPropertyCount> curves {};
        bool position = false;
        bool scale = false;
        bool color = false;
    };

    void Resolve();

    std::shared_ptr<const AnimationClip> _clip;
    ObjectPtr<Node> _root;
    uint64_t _curveVersion = 0;
    std::vector<Target> _targets;
    bool _changesActivation = false;
};

} // namespace engine
