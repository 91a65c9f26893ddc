/*
 * Runs layout groups through real frames and compares the resulting child rectangles with values
 * worked out by hand. Helpers create children and their preferred sizes, and the world rectangles
 * are then turned into slots measured from the group's top-left corner. One test runs a row
 * through a table of control, expand and alignment settings; the other lets a column resize itself
 * to fit its children. Layout happens during a frame, so slots are read after RunFrame.
 */
#include "UiTestTree.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using testing::MakeCanvas;
using testing::Place;

// Child rectangles relative to the group's top-left corner: x to the right, y downwards.
struct Slot {
    float left;
    float top;
    float width;
    float height;
    // Compares floats exactly, so the expected numbers must be ones the layout arithmetic reaches
    // without rounding.
    friend bool operator==(const Slot&, const Slot&) = default;
};

// Lets the test framework print readable slots when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Slot& slot)
{
    return out << "{" << slot.left << ", " << slot.top << ", " << slot.width << ", " << slot.height << "}";
}

// Returns one slot per child in sibling order, including inactive and ignored children. Each child
// must have a rect transform, as it is dereferenced unchecked.
std::vector<Slot> SlotsOf(const RectTransform& group)
{
    const Rect world = group.WorldRect();
    std::vector<Slot> slots;
    for (Node* child : group.GetNode().Children()) {
        const Rect rect = child->GetRectTransform()->WorldRect();
        // World y grows upwards, so the distance down from the top is the difference between the
        // two upper edges.
        slots.push_back({rect.x - world.x, world.YMax() - rect.YMax(), rect.width, rect.height});
    }
    return slots;
}

Node& Child(Node& group, const std::string& name, Vector2 size)
{
    Node& node = Node::CreateRect(name, &group);
    Place(node, {0.0f, 0.0f, size.x, size.y});
    return node;
}

// The default of -1 leaves the node without flexible width, as the row needs in order to keep its
// preferred widths.
void Prefer(Node& node, float width, float height, float flexibleWidth = -1.0f)
{
    LayoutElement& element = node.AddComponent<LayoutElement>();
    element.SetPreferredWidth(width);
    element.SetPreferredHeight(height);
    element.SetFlexibleWidth(flexibleWidth);
}

TEST(Layout, HorizontalGroupPlacesChildrenInARow)
{
    struct Case {
        const char* name;
        float cFlexible;
        bool controlWidth;
        bool expandWidth;
        bool controlHeight;
        bool expandHeight;
        TextAnchor alignment;
        std::vector<Slot> expected;
        float preferredWidth;
    };
    // Group 1000 x 200, padding 10 left, 20 right, 5 top, 15 bottom, spacing 10, so the inner
    // area is 970 x 180. Children: a (50 x 50, prefers 100 x 50), b (200 x 50, no layout
    // element: its current size where the group leaves the size alone, nothing where the
    // group controls it), c (50 x 50, prefers 300 x 50, flexibility per case).
    const Case cases[] = {
        {"FlexibleChildTakesTheSurplus", 2.0f, true, false, true, false, TextAnchor::UpperLeft,
            {{10, 5, 100, 50}, {120, 5, 0, 0}, {130, 5, 850, 50}}, 450.0f},
        {"ExpandSharesBySlotFlexibility", 2.0f, true, true, true, true, TextAnchor::UpperLeft,
            {{10, 5, 237.5f, 180}, {257.5f, 5, 137.5f, 180}, {405, 5, 575, 180}}, 450.0f},
        {"UncontrolledChildrenSitInTheirSlots", 2.0f, false, false, false, false, TextAnchor::MiddleCenter,
            {{35, 70, 50, 50}, {120, 70, 200, 50}, {630, 70, 50, 50}}, 650.0f},
        {"RowAlignedWhenNothingIsFlexible", -1.0f, true, false, true, false, TextAnchor::LowerRight,
            {{560, 135, 100, 50}, {670, 185, 0, 0}, {680, 135, 300, 50}}, 450.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh loop and tree per case, so sizes written by one case cannot affect the next.
        FrameLoop loop;
        Node& canvas = MakeCanvas("Canvas").GetNode();
        Node& groupNode = Node::CreateRect("row", &canvas);
        RectTransform& group = Place(groupNode, {0.0f, 0.0f, 1000.0f, 200.0f});
        Prefer(Child(groupNode, "a", {50.0f, 50.0f}), 100.0f, 50.0f);
        Child(groupNode, "b", {200.0f, 50.0f});
        Prefer(Child(groupNode, "c", {50.0f, 50.0f}), 300.0f, 50.0f, c.cFlexible);
        auto& layout = groupNode.AddComponent<HorizontalLayoutGroup>();
        layout.SetPadding({10.0f, 20.0f, 5.0f, 15.0f});
        layout.SetSpacing(10.0f);
        layout.SetChildControlWidth(c.controlWidth);
        layout.SetChildForceExpandWidth(c.expandWidth);
        layout.SetChildControlHeight(c.controlHeight);
        layout.SetChildForceExpandHeight(c.expandHeight);
        layout.SetChildAlignment(c.alignment);
        loop.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(SlotsOf(group), c.expected);
        // The group overwrites child rectangles, and b's slot can depend on its current size, so
        // another frame would reveal a layout that feeds on its own output.
        loop.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(SlotsOf(group), c.expected) << "a second pass changes nothing";
        EXPECT_FLOAT_EQ(layout.PreferredSize(HorizontalOrVerticalLayoutGroup::Axis::Horizontal), c.preferredWidth);
        // The tallest child, 50, plus vertical padding of 5 and 15.
        EXPECT_FLOAT_EQ(layout.PreferredSize(HorizontalOrVerticalLayoutGroup::Axis::Vertical), 70.0f);
    }
}

TEST(Layout, ContentSizeFitterGrowsAColumnWithItsChildren)
{
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    Node& column = Node::CreateRect("column", &canvas);
    RectTransform& rect = Place(column, {0.0f, 0.0f, 600.0f, 10.0f});
    rect.SetPivot({0.0f, 1.0f}); // grows downwards from its top
    auto& layout = column.AddComponent<VerticalLayoutGroup>();
    layout.SetSpacing(20.0f);
    layout.SetPadding({0.0f, 0.0f, 10.0f, 10.0f});
    layout.SetChildForceExpandHeight(false);
    column.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        Node& cell = Node::CreateRect("cell" + std::to_string(i), &column);
        Place(cell, {0.0f, 0.0f, 100.0f, 100.0f});
        cell.AddComponent<LayoutElement>().SetPreferredHeight(100.0f + 50.0f * static_cast<float>(i));
    }
    Node& hidden = Node::CreateRect("hidden", &column);
    // Neither this node nor the ignored one may add height or a gap; otherwise the total of 510
    // below would grow by at least 20 for each.
    hidden.SetActive(false);
    Node& ignored = Node::CreateRect("ignored", &column);
    ignored.AddComponent<LayoutElement>().SetIgnoreLayout(true);

    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rect.Size().y, 10.0f + 100.0f + 150.0f + 200.0f + 40.0f + 10.0f);
    const std::vector<Slot> slots = SlotsOf(rect);
    // Cells were placed 100 wide but take the column's full 600. Each top is the previous top plus
    // its height and the gap of 20: 10, 130, 300.
    EXPECT_EQ(slots[0], (Slot {0, 10, 600, 100}));
    EXPECT_EQ(slots[1], (Slot {0, 130, 600, 150}));
    EXPECT_EQ(slots[2], (Slot {0, 300, 600, 200}));
}

} // namespace
} // namespace engine
