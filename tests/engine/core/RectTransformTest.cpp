/*
 * Builds small hierarchies and checks the world rectangles they give, and how anchored, local and
 * world positions convert into each other. Along each axis, the size is the parent's size times
 * the anchor span, plus the size delta. The pivot lies at its own fraction of the anchor span,
 * shifted by the anchored position. Each test, or each table row, makes a FrameLoop first so that
 * its nodes have a loop to belong to.
 */
#include "engine/core/RectTransform.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectRectNear(const Rect& actual, const Rect& expected, const char* label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

// A 1080 x 1920 root whose rectangle starts at the world origin.
RectTransform& MakeCanvas(float width = 1080.0f, float height = 1920.0f)
{
    RectTransform& canvas = *Node::CreateRect("canvas").GetRectTransform();
    // A root has no parent rectangle, so the size delta is its whole size.
    canvas.SetSizeDelta({width, height});
    // The pivot is in the middle, so moving it by half the size, (540, 960) by default, puts the
    // bottom-left corner at (0, 0).
    canvas.SetLocalPosition({width * 0.5f, height * 0.5f});
    return canvas;
}

TEST(RectTransformTest, WorldRectFollowsAnchorsPivotAndOffsets)
{
    struct Row {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    const Row rows[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, 15}, {100, 50}, {450, 950, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {10, 20, 100, 100}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {870, 1800, 200, 100}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 30}, {-40, 80}, {20, 990, 1040, 80}},
        {"partial span, corner pivot", {0.2f, 0.2f}, {0.4f, 0.6f}, {0, 1}, {5, -5}, {10, 10}, {221, 369, 226, 778}},
    };
    for (const Row& row : rows) {
        // A loop per row keeps the canvas and settings of one case out of the next.
        FrameLoop loop;
        RectTransform& canvas = MakeCanvas();
        RectTransform& rect = *Node::CreateRect(row.name, &canvas.GetNode()).GetRectTransform();
        rect.SetAnchors(row.anchorMin, row.anchorMax);
        rect.SetPivot(row.pivot);
        rect.SetAnchoredPosition(row.anchoredPosition);
        rect.SetSizeDelta(row.sizeDelta);
        // Take the last row: the anchors span x 216 to 432 and y 384 to 1152, so the size is 216 +
        // 10 by 768 + 10. The pivot (0, 1) is the top-left corner, at (216 + 5, 1152 - 5) = (221,
        // 1147), which puts the bottom edge at 1147 - 778 = 369.
        ExpectRectNear(rect.WorldRect(), row.expected, row.name);
    }
}

TEST(RectTransformTest, NestedRectanglesFoldInTheParentsScale)
{
    FrameLoop loop;
    RectTransform& canvas = MakeCanvas();
    ExpectRectNear(canvas.WorldRect(), {0, 0, 1080, 1920}, "canvas");
    RectTransform& panel = *Node::CreateRect("panel", &canvas.GetNode()).GetRectTransform();
    panel.Stretch();
    panel.SetLocalScale({0.5f, 0.5f, 1.0f});
    // Stretched, the panel is 1080 by 1920. Halving it about its centre (540, 960) leaves 540 by
    // 960 with the corner at (270, 480).
    ExpectRectNear(panel.WorldRect(), {270, 480, 540, 960}, "panel");
    RectTransform& corner = *Node::CreateRect("corner", &panel.GetNode()).GetRectTransform();
    corner.SetAnchors({0, 0}, {0, 0});
    corner.SetPivot({0, 0});
    corner.SetSizeDelta({100, 100});
    // The parent's scale shrinks the 100 units to 50, while the zero offset keeps the corner on
    // the panel's own corner.
    ExpectRectNear(corner.WorldRect(), {270, 480, 50, 50}, "corner");
    EXPECT_TRUE(corner.WorldRect().Contains({270, 480}));
    // The left and bottom edges belong to the rectangle, the right edge does not: 270 + 50 = 320
    // is already outside.
    EXPECT_FALSE(corner.WorldRect().Contains({320, 480}));
}

TEST(RectTransformTest, SafeAreaFitGivesTheExpectedRectangle)
{
    FrameLoop loop;
    RectTransform& canvas = MakeCanvas(1080, 2400);
    RectTransform& safe = *Node::CreateRect("safe", &canvas.GetNode()).GetRectTransform();
    safe.SetAnchors({0, 0}, {1, 1});
    safe.SetAnchoredPosition({0, -20});
    safe.SetSizeDelta({0, -200});
    // The height is 2400 - 200 = 2200 and the centre is 1200 - 20 = 1180, so the bottom is 1180 -
    // 1100 = 80, leaving 120 free at the top.
    ExpectRectNear(safe.WorldRect(), {0, 80, 1080, 2200}, "safe area");
}

TEST(RectTransformTest, LayoutRootsUseTheirOwnSize)
{
    FrameLoop loop;
    Node& plainParent = Node::Create("plain");
    plainParent.GetTransform().SetLocalPosition({100, 100});
    RectTransform& rect = *Node::CreateRect("rect", &plainParent).GetRectTransform();
    rect.SetAnchors({0, 0}, {1, 1}); // nothing to stretch over
    rect.SetSizeDelta({40, 20});
    // The anchors add nothing to the size here, and the 40 by 20 rectangle is centred on the
    // parent's position: 100 - 20 = 80 and 100 - 10 = 90.
    ExpectRectNear(rect.WorldRect(), {80, 90, 40, 20}, "under a plain transform");

    RectTransform& root = *Node::CreateRect("root").GetRectTransform();
    root.SetAnchors({0, 0}, {1, 1});
    root.SetSizeDelta({30, 10});
    EXPECT_EQ(root.Size(), (Vector2 {30, 10}));
}

TEST(RectTransformTest, LocalPositionAndAnchoredPositionDescribeTheSamePivot)
{
    FrameLoop loop;
    RectTransform& canvas = MakeCanvas();
    RectTransform& rect = *Node::CreateRect("rect", &canvas.GetNode()).GetRectTransform();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({10, 20});
    // The canvas's local origin is its pivot, so the bottom-left corner is at (-540, -960).
    EXPECT_EQ(rect.LocalPosition(), (Vector3 {-530, -940}));
    // Local (0, 0) is the canvas pivot, which is (540, 960) from the bottom-left anchor. The
    // anchored position has no z, so the 3 shows up only in the local and world positions.
    rect.SetLocalPosition({0, 0, 3});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2 {540, 960}));
    EXPECT_EQ(rect.WorldPosition(), (Vector3 {540, 960, 3}));
    // The canvas corner is at the world origin, so with a bottom-left anchor the world and
    // anchored coordinates agree.
    rect.SetWorldPosition({100, 100});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2 {100, 100}));
}

TEST(RectTransformTest, ReparentingKeepingWorldPlacementKeepsTheWorldRect)
{
    FrameLoop loop;
    RectTransform& canvas = MakeCanvas();
    RectTransform& left = *Node::CreateRect("left", &canvas.GetNode()).GetRectTransform();
    // Covers the left half of the canvas with its pivot in the corner. Its local origin and size
    // both differ from the canvas's, so an item moved under it cannot simply keep its old local
    // position.
    left.SetAnchors({0, 0}, {0.5f, 1});
    left.SetPivot({0, 0});
    left.SetSizeDelta({0, 0});
    RectTransform& item = *Node::CreateRect("item", &canvas.GetNode()).GetRectTransform();
    item.SetAnchoredPosition({100, -300});
    item.SetSizeDelta({80, 80});
    // Must be taken before the parent changes, as it is the reference for the comparison.
    Rect before = item.WorldRect();
    item.GetNode().SetParent(&left.GetNode(), true);
    ExpectRectNear(item.WorldRect(), before, "kept");
}

} // namespace
} // namespace engine
