#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct LayoutPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Lays the active children of its node out in a row or a column, in sibling order, every
// LateUpdate (or at once through LayoutNow). Children are anchored to the top left of the
// group. Along the row, each child gets a slot of its preferred size plus a share of the
// surplus by flexibility (at least 1 each when the group expands its children); with no
// flexibility the row as a whole sits in the group by the alignment. A child whose size the
// group does not control keeps its size and sits in its slot by the alignment. Across the
// row a controlled child fills the space when expanded or flexible, else takes its
// preferred size.
class HorizontalOrVerticalLayoutGroup : public Component {
public:
    enum class Axis : uint8_t { Horizontal = 0, Vertical = 1 };

    LayoutPadding Padding() const { return _padding; }
    void SetPadding(LayoutPadding padding) { _padding = padding; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }

    bool ChildControlWidth() const { return _childControl[0]; }
    bool ChildControlHeight() const { return _childControl[1]; }
    void SetChildControlWidth(bool control) { _childControl[0] = control; }
    void SetChildControlHeight(bool control) { _childControl[1] = control; }
    bool ChildForceExpandWidth() const { return _childForceExpand[0]; }
    bool ChildForceExpandHeight() const { return _childForceExpand[1]; }
    void SetChildForceExpandWidth(bool expand) { _childForceExpand[0] = expand; }
    void SetChildForceExpandHeight(bool expand) { _childForceExpand[1] = expand; }

    // The size the children need along an axis, padding and spacing included.
    float PreferredSize(Axis axis) const;
    void LayoutNow();

    // A node's preferred size along an axis: its layout element's, else its layout group's,
    // else its current size; but a size the group controls is never taken from the child's
    // current size (that would feed the layout back into itself), so there it is the minimum.
    static float PreferredSizeOf(const RectTransform& rect, Axis axis, bool sizeControlled = false);

protected:
    explicit HorizontalOrVerticalLayoutGroup(Axis mainAxis);
    void LateUpdate() override { LayoutNow(); }

private:
    Axis _mainAxis;
    LayoutPadding _padding;
    float _spacing = 0.0f;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    bool _childControl[2] = {true, true};
    bool _childForceExpand[2] = {true, true};
};

} // namespace engine
