/*
 * Sizes and places a node's children along a main axis, with one body of code serving rows and
 * columns through the Axis helpers. LayoutNow fits the group itself, then measures the children in
 * one pass and places them in a second, since a child's share of the surplus depends on the sums
 * over all of them. PreferredSize and PreferredSizeOf call each other down through nested groups,
 * so an outer group learns what inner ones need without waiting for their layout. Measuring and
 * placing both take their children from LaidOutChildren, so they agree on which ones count.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

using Axis = HorizontalOrVerticalLayoutGroup::Axis;

float Along(Vector2 v, Axis axis)
{
    return axis == Axis::Horizontal ? v.x : v.y;
}

const LayoutElement* ElementOf(const Node& node)
{
    // A disabled element counts as none at all: its sizes, flexibility and ignore flag lose their
    // effect together.
    const LayoutElement* element = node.GetComponent<LayoutElement>();
    return element && element->Enabled() ? element : nullptr;
}

float MinOf(const LayoutElement* element, Axis axis)
{
    if (!element)
        return 0.0f;
    return std::max(0.0f, axis == Axis::Horizontal ? element->MinWidth() : element->MinHeight());
}

float FlexibleOf(const LayoutElement* element, Axis axis)
{
    if (!element)
        return 0.0f;
    return std::max(0.0f, axis == Axis::Horizontal ? element->FlexibleWidth() : element->FlexibleHeight());
}

std::vector<RectTransform*> LaidOutChildren(const Node& node)
{
    std::vector<RectTransform*> children;
    for (Node* child : node.Children()) {
        RectTransform* rect = child->GetRectTransform();
        // Tests the child's own flag, not its ancestors', so a group under an inactive node can
        // still be measured.
        if (!rect || !child->ActiveSelf())
            continue;
        const LayoutElement* element = ElementOf(*child);
        if (element && element->IgnoreLayout())
            continue;
        children.push_back(rect);
    }
    return children;
}

float PaddingStart(const LayoutPadding& padding, Axis axis)
{
    return axis == Axis::Horizontal ? padding.left : padding.top;
}
float PaddingTotal(const LayoutPadding& padding, Axis axis)
{
    return axis == Axis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
}

// 0 at the start of the axis (left, top), 1 at its end.
float AlignmentFraction(TextAnchor alignment, Axis axis)
{
    return axis == Axis::Horizontal ? HorizontalFraction(alignment) : VerticalFraction(alignment);
}

Axis Other(Axis axis)
{
    return axis == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
}

} // namespace

HorizontalOrVerticalLayoutGroup::HorizontalOrVerticalLayoutGroup(Axis mainAxis) : _mainAxis(mainAxis)
{
}

float HorizontalOrVerticalLayoutGroup::PreferredSizeOf(const RectTransform& rect, Axis axis, bool sizeControlled)
{
    const Node& node = rect.GetNode();
    const LayoutElement* element = ElementOf(node);
    const float minimum = MinOf(element, axis);
    if (element) {
        const float preferred = axis == Axis::Horizontal ? element->PreferredWidth() : element->PreferredHeight();
        // A negative preferred size means none is set and the search goes on; 0 is a real answer,
        // raised to the minimum if there is one.
        if (preferred >= 0.0f)
            return std::max(preferred, minimum);
    }
    const auto* group = node.GetComponent<HorizontalOrVerticalLayoutGroup>();
    if (group && group->Enabled())
        return std::max(group->PreferredSize(axis), minimum);
    return sizeControlled ? minimum : std::max(Along(rect.Size(), axis), minimum);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(Axis axis) const
{
    const std::vector<RectTransform*> children = LaidOutChildren(GetNode());
    float size = 0.0f;
    for (const RectTransform* child : children) {
        const float preferred = PreferredSizeOf(*child, axis, _childControl[static_cast<int>(axis)]);
        // Sizes add up along the row, while across it the largest child decides. In a row, widths
        // 40 and 60 with spacing 10 and padding 5 on each side need 120.
        size = axis == _mainAxis ? size + preferred : std::max(size, preferred);
    }
    // Without this check the unsigned size() - 1 would wrap to a huge number for a group with no
    // children.
    if (axis == _mainAxis && children.size() > 1)
        size += _spacing * static_cast<float>(children.size() - 1);
    return size + PaddingTotal(_padding, axis);
}

void HorizontalOrVerticalLayoutGroup::LayoutNow()
{
    RectTransform* self = GetNode().GetRectTransform();
    if (!self)
        return;
    // Must come before Size() is read below, or the children would be laid out in the group's old
    // size.
    if (auto* fitter = GetNode().GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled())
        fitter->FitNow();

    const std::vector<RectTransform*> children = LaidOutChildren(GetNode());
    // Also keeps size() - 1 below from wrapping around.
    if (children.empty())
        return;
    const Axis main = _mainAxis;
    const Axis cross = Other(main);
    const auto mainIndex = static_cast<int>(main);
    const auto crossIndex = static_cast<int>(cross);
    const Vector2 size = self->Size();
    const float innerMain = Along(size, main) - PaddingTotal(_padding, main);
    const float innerCross = Along(size, cross) - PaddingTotal(_padding, cross);

    std::vector<float> preferred;
    std::vector<float> flexible;
    float required = _spacing * static_cast<float>(children.size() - 1);
    float flexibleSum = 0.0f;
    for (const RectTransform* child : children) {
        const LayoutElement* element = ElementOf(child->GetNode());
        preferred.push_back(PreferredSizeOf(*child, main, _childControl[mainIndex]));
        float flex = FlexibleOf(element, main);
        // Expanding sets a floor of 1, not equal shares: beside a plain child, one with
        // flexibility 3 still gets three quarters of the surplus.
        if (_childForceExpand[mainIndex])
            flex = std::max(flex, 1.0f);
        flexible.push_back(flex);
        required += preferred.back();
        flexibleSum += flex;
    }
    const float surplus = innerMain - required;
    // Flexible children take the surplus; without any, the whole row is aligned in the group.
    float position = PaddingStart(_padding, main);
    // Too little room makes the surplus negative. Children are not shrunk; the row overflows by
    // the alignment, so -20 when centred starts it 10 before the padding.
    if (flexibleSum <= 0.0f || surplus <= 0.0f)
        position += surplus * AlignmentFraction(_childAlignment, main);

    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const LayoutElement* element = ElementOf(child.GetNode());
        const Vector2 current = child.Size();

        float slot = preferred[i];
        // With 300 inside, preferred sizes 50 and 100 and spacing 10, the surplus is 140.
        // Flexibilities 1 and 3 split it into 35 and 105, so slots of 85 and 205 fill the row
        // exactly.
        if (flexibleSum > 0.0f && surplus > 0.0f)
            slot += surplus * flexible[i] / flexibleSum;
        const float mainSize = _childControl[mainIndex] ? slot : Along(current, main);
        const float mainStart = position + (slot - mainSize) * AlignmentFraction(_childAlignment, main);
        // Advances by the slot, not by the child's size, so a child that keeps its own size does
        // not shift those after it.
        position += slot + _spacing;

        float crossSize = Along(current, cross);
        if (_childControl[crossIndex]) {
            const bool fill = _childForceExpand[crossIndex] || FlexibleOf(element, cross) > 0.0f;
            crossSize = fill ? innerCross : std::min(innerCross, PreferredSizeOf(child, cross, true));
            // Applied last, so the minimum wins over the room there is: a minimum of 50 in a space
            // of 40 gives 50, and the child sticks out by the alignment.
            crossSize = std::max(crossSize, MinOf(element, cross));
        }
        const float crossStart
            = PaddingStart(_padding, cross) + (innerCross - crossSize) * AlignmentFraction(_childAlignment, cross);

        const float left = main == Axis::Horizontal ? mainStart : crossStart;
        const float top = main == Axis::Horizontal ? crossStart : mainStart;
        const float width = main == Axis::Horizontal ? mainSize : crossSize;
        const float height = main == Axis::Horizontal ? crossSize : mainSize;
        const Vector2 pivot = child.Pivot();
        // With both anchors at one point the size delta is the full size, whatever anchors the
        // child had before.
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta({width, height});
        // left and top are measured from the group's top left corner, with top growing downwards,
        // but the position is that of the pivot with y upwards. A 100 by 40 child with a centred
        // pivot at left 10, top 20 goes to (60, -40).
        child.SetAnchoredPosition({left + pivot.x * width, -(top + (1.0f - pivot.y) * height)});
    }
}

} // namespace engine
