/*
 * Checks a horizontal scroll view by setting its position, dragging it through the input router
 * and moving its scrollbar, then reading where the content ends up. The content is 3000 wide in a
 * 1000 wide viewport, so 2000 stay hidden and the content's x runs from 0 at the start to -2000 at
 * the end. Springing back, inertia and change reports need frames to pass, whereas setting a
 * position moves the content at once.
 */
#include "UiTestTree.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;
using testing::Place;

// A 1000 x 500 viewport at the bottom left of the screen over a 3000 x 500 content strip.
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest()
    {
        Node& viewport = MakeBox("list", canvas, {0.0f, 0.0f, 1000.0f, 500.0f}).GetNode();
        // Limits the content to the viewport for hits as well, which the test of tapping outside
        // the viewport depends on.
        viewport.AddComponent<RectMask2D>();
        Node& contentNode = Node::CreateRect("content", &viewport);
        content = &Place(contentNode, {0.0f, 0.0f, 3000.0f, 500.0f});
        scroll = &viewport.AddComponent<ScrollView>();
        scroll->SetContent(content);
        scroll->SetVertical(false);
    }

    void Frame() { loop.RunFrame(1.0f / 60.0f); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    float ContentX() const { return content->AnchoredPosition().x; }

    // Members are initialized in the order of declaration, so the loop exists before MakeCanvas()
    // runs. Keep it first.
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, NormalizedPositionMapsOntoTheHiddenLength)
{
    // The content's x is the normalized position times the hidden 2000, negated: 0.25 gives -500.
    const struct {
        float normalized;
        float contentX;
    } cases[] = {{0.0f, 0.0f}, {0.25f, -500.0f}, {0.5f, -1000.0f}, {1.0f, -2000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normalized);
        scroll->SetHorizontalNormalizedPosition(c.normalized);
        EXPECT_FLOAT_EQ(ContentX(), c.contentX);
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), c.normalized, 1e-6f);
    }
}

// Unclamped, 1.7 would put the content at -3400 and -0.4 at 800. Both are brought back to the
// nearest edge without a frame running.
TEST_F(ScrollViewTest, ClampedMovementCorrectsAnOvershootAtOnce)
{
    scroll->SetMovementType(ScrollView::MovementType::Clamped);
    scroll->SetHorizontalNormalizedPosition(1.7f);
    EXPECT_FLOAT_EQ(ContentX(), -2000.0f);
    scroll->SetHorizontalNormalizedPosition(-0.4f);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
}

TEST_F(ScrollViewTest, ElasticMovementSpringsBackFromAnOvershoot)
{
    scroll->SetMovementType(ScrollView::MovementType::Elastic);
    // 1.2 times 2000 puts the content at -2400, which is 400 past the edge.
    scroll->SetHorizontalNormalizedPosition(1.2f);
    EXPECT_FLOAT_EQ(ContentX(), -2400.0f) << "the overshoot stands until the next LateUpdate";
    float previous = ContentX();
    for (int i = 0; i < 6; ++i) {
        Frame();
        EXPECT_GT(ContentX(), previous) << "moving back, frame " << i;
        EXPECT_LE(ContentX(), -2000.0f) << "without passing the edge";
        previous = ContentX();
    }
    // After another second the velocity must be exactly zero: the spring has to come to rest, not
    // creep towards the edge for ever.
    Frames(60);
    EXPECT_NEAR(ContentX(), -2000.0f, 0.5f);
    EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
}

TEST_F(ScrollViewTest, DragMovesTheContentAlongTheEnabledAxisOnly)
{
    InputSimulator input(loop);
    input.Drag({800.0f, 250.0f}, {300.0f, 200.0f}, 5);
    Frame();
    // The drag starts at the first move past the threshold (700), so 400 pixels count.
    EXPECT_FLOAT_EQ(ContentX(), -400.0f);
    // The pointer also moved 50 down, but vertical scrolling is off in the fixture.
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollViewTest, DraggingBeyondTheEdgeGivesLessAndLess)
{
    InputQueue& queue = loop.Service<InputRouter>().Queue();
    queue.PointerDown({100.0f, 250.0f});
    // This move begins the drag, so the pull is measured from 120. The next two moves are 300
    // each; the first shifts the content by less than 300 and the second by less than the first
    // did.
    queue.PointerMove({120.0f, 250.0f});
    queue.PointerMove({420.0f, 250.0f});
    Frame();
    const float first = ContentX();
    queue.PointerMove({720.0f, 250.0f});
    Frame();
    const float second = ContentX();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 300.0f);
    EXPECT_LT(second - first, first);
    queue.PointerUp({720.0f, 250.0f});
    // Two seconds for the content to spring back. The test sets no movement type, so it relies on
    // the default one being elastic.
    Frames(120);
    EXPECT_NEAR(ContentX(), 0.0f, 0.5f);
}

TEST_F(ScrollViewTest, InertiaCarriesAReleasedDragOn)
{
    for (bool inertia : {true, false}) {
        SCOPED_TRACE(inertia);
        scroll->SetInertia(inertia);
        // The round before left the content scrolled, so each round starts again from the left
        // edge.
        scroll->SetHorizontalNormalizedPosition(0.0f);
        InputQueue& queue = loop.Service<InputRouter>().Queue();
        queue.PointerDown({900.0f, 250.0f});
        Frame();
        for (int i = 1; i <= 6; ++i) {
            // One move of 40 per frame gives the view a speed to measure. The sixth ends at 660,
            // where the pointer is then released, so the release itself adds no movement.
            queue.PointerMove({900.0f - 40.0f * static_cast<float>(i), 250.0f});
            Frame();
        }
        queue.PointerUp({660.0f, 250.0f});
        Frame();
        const float released = ContentX();
        Frames(10);
        if (inertia)
            EXPECT_LT(ContentX(), released - 50.0f);
        else
            EXPECT_FLOAT_EQ(ContentX(), released);
    }
}

TEST_F(ScrollViewTest, CellButtonClicksOnATapButNotOnADrag)
{
    Node& cell = MakeBox("cell", content->GetNode(), {0.0f, 0.0f, 400.0f, 500.0f}).GetNode();
    int clicks = 0;
    auto subscription = cell.AddComponent<Button>().OnClickAsObservable().Subscribe([&] { ++clicks; });
    InputSimulator input(loop);
    // The press starts on the cell, but the scroll view above it takes the drag, which releases
    // the button without a click.
    input.Drag({350.0f, 250.0f}, {50.0f, 250.0f});
    Frame();
    EXPECT_EQ(clicks, 0);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    input.Tap("Canvas/list/content/cell");
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportCannotBeTapped)
{
    MakeBox("farCell", content->GetNode(), {2500.0f, 0.0f, 400.0f, 500.0f});
    MakeBox("aboveTheList", canvas, {0.0f, 500.0f, 1080.0f, 500.0f});
    InputSimulator input(loop);
    EXPECT_THROW(input.Tap("Canvas/list/content/farCell"), std::runtime_error);
    // Scrolling to the end shifts the content by -2000, so the cell at 2500 now spans 500 to 900,
    // inside the viewport.
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NO_THROW(input.Tap("Canvas/list/content/farCell"));
}

TEST_F(ScrollViewTest, ScrollbarAndValueStreamFollowThePosition)
{
    Node& barNode = MakeBox("bar", canvas, {0.0f, 500.0f, 1000.0f, 20.0f}).GetNode();
    Node& handle = Node::CreateRect("handle", &barNode);
    Scrollbar& bar = barNode.AddComponent<Scrollbar>();
    bar.SetHandleRect(handle.GetRectTransform());
    scroll->SetHorizontalScrollbar(&bar);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f) << "attaching a scrollbar does not scroll";
    // The handle's share is the visible part of the content, 1000 of 3000.
    EXPECT_NEAR(bar.Size(), 1.0f / 3.0f, 1e-6f);

    std::vector<float> positions;
    auto subscription = scroll->OnValueChangedAsObservable().Subscribe([&](Vector2 p) { positions.push_back(p.x); });
    // Lets reports from the setup come out first, so that the cleared list afterwards holds just
    // the change made below.
    Frame();
    positions.clear();
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_TRUE(positions.empty()) << "reported in LateUpdate";
    Frame();
    EXPECT_EQ(positions, std::vector<float> {0.5f});
    EXPECT_FLOAT_EQ(bar.Value(), 0.5f);
    Frame();
    EXPECT_EQ(positions.size(), 1u) << "nothing when nothing moved";

    // The link works both ways: moving the bar scrolls the content at once, without waiting for a
    // frame.
    bar.SetValue(1.0f);
    EXPECT_FLOAT_EQ(ContentX(), -2000.0f);
}

} // namespace
} // namespace engine
