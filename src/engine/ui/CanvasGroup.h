#pragma once

#include "engine/core/Component.h"

namespace engine {

class Node;

// Settings for a whole subtree of UI: its alpha (multiplied down the tree), whether its
// controls are interactable, and whether its graphics receive pointer events. A subtree
// whose combined alpha is 0 receives no pointer events either. A disabled group has no
// effect. A group that ignores parent groups stops the walk up the tree.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    // The combined effect of the enabled groups on the node and its ancestors.
    static float GroupAlpha(const Node& node);
    static bool GroupsAllowInteraction(const Node& node);
    static bool GroupsBlockRaycasts(const Node& node);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace engine
