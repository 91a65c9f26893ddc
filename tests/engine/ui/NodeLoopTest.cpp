#include "UiTestTree.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;
using testing::Place;

// The components under test live in the older of two loops, so FrameLoop::Current() (the
// newer one) is the wrong loop for them; the newer loop never runs a frame.
class NodeLoop : public ::testing::Test {
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(1.0f / 60.0f);
    }

    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    FrameLoop newer;
};

TEST_F(NodeLoop, CanvasFitsTheScreenOfItsOwnLoop)
{
    loop.Service<Screen>().SetSize(540, 1200);
    newer.Service<Screen>().SetSize(2000, 2000);
    Frames(1);
    EXPECT_EQ(canvas.GetRectTransform()->WorldRect(), (Rect {0.0f, 0.0f, 540.0f, 1200.0f}));

    // A canvas fits on enable too, before any frame.
    Node& late = Node::CreateIn(canvas.GetScene(), "late", TransformKind::Rect);
    late.AddComponent<CanvasScaler>();
    late.AddComponent<Canvas>();
    EXPECT_EQ(late.GetRectTransform()->WorldRect(), (Rect {0.0f, 0.0f, 540.0f, 1200.0f}));
}

TEST_F(NodeLoop, ScrollViewMovesOnItsOwnLoopsFrameTime)
{
    Node& viewport = MakeBox("list", canvas, {0.0f, 0.0f, 1000.0f, 500.0f}).GetNode();
    RectTransform& content = Place(Node::CreateRect("content", &viewport), {0.0f, 0.0f, 3000.0f, 500.0f});
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.SetContent(&content);
    scroll.SetVertical(false);
    scroll.SetHorizontalNormalizedPosition(-0.2f); // overshoots: springs back over frames
    const float overshoot = content.AnchoredPosition().x;
    ASSERT_GT(overshoot, 0.0f);
    Frames(60);
    EXPECT_NEAR(content.AnchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(NodeLoop, InputFieldTakesAndGivesUpTheFocusOfItsOwnLoop)
{
    InputField& field = MakeBox("field", canvas, {0.0f, 0.0f, 1080.0f, 200.0f}).GetNode().AddComponent<InputField>();
    field.ActivateInputField();
    EXPECT_EQ(loop.Service<InputRouter>().Focused(), &field);
    EXPECT_EQ(newer.Service<InputRouter>().Focused(), nullptr);
    field.DeactivateInputField();
    EXPECT_EQ(loop.Service<InputRouter>().Focused(), nullptr);
}

} // namespace
} // namespace engine
