/*
 * Combines the group settings that apply to a node by walking from it towards the root. The three
 * queries share ForEachGroup and differ in what they gather and when they stop early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

// Calls visit for each enabled group from the node upwards until it returns false or a
// group ignores its parents.
template <class Visit> void ForEachGroup(const Node& node, Visit visit)
{
    for (const Node* current = &node; current; current = current->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : current->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, so its ignore setting does not end the
            // walk either.
            if (!group->Enabled())
                continue;
            if (!visit(*group))
                return;
            // Only noted here, so that the other groups on the same node are still visited before
            // the walk ends.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop)
            return;
    }
}

} // namespace

void CanvasGroup::SetAlpha(float alpha)
{
    _alpha = Clamp01(alpha);
}

float CanvasGroup::GroupAlpha(const Node& node)
{
    float alpha = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& group) {
        // Two groups at 0.5 combine to 0.25.
        alpha *= group.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Node& node)
{
    bool allowed = true;
    ForEachGroup(node, [&](const CanvasGroup& group) {
        // The first group that says no ends the walk, so a later yes cannot overwrite it.
        allowed = group.Interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::GroupsBlockRaycasts(const Node& node)
{
    bool blocks = true;
    ForEachGroup(node, [&](const CanvasGroup& group) {
        blocks = group.BlocksRaycasts();
        return blocks;
    });
    return blocks;
}

} // namespace engine
