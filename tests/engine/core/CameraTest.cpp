#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

Camera& MakeCamera(const char* name, CameraRenderType type)
{
    Camera& camera = Node::Create(name).AddComponent<Camera>();
    camera.SetRenderType(type);
    return camera;
}

TEST(CameraTest, StackHoldsLiveOverlayCamerasInOrderOnce)
{
    FrameLoop loop;
    Camera& base = MakeCamera("base", CameraRenderType::Base);
    Camera& first = MakeCamera("first", CameraRenderType::Overlay);
    Camera& second = MakeCamera("second", CameraRenderType::Overlay);
    base.AddToStack(first);
    base.AddToStack(second);
    base.AddToStack(first); // already there: keeps its place
    EXPECT_EQ(base.Stack(), (std::vector<Camera*>{&first, &second}));

    DestroyNow(first.GetNode());
    EXPECT_EQ(base.Stack(), (std::vector<Camera*>{&second}));
    EXPECT_TRUE(base.RemoveFromStack(second));
    EXPECT_FALSE(base.RemoveFromStack(second));
    EXPECT_TRUE(base.Stack().empty());
}

TEST(CameraTest, OnlyOverlaysStackAndOnlyOnBaseCameras)
{
    FrameLoop loop;
    Camera& base = MakeCamera("base", CameraRenderType::Base);
    Camera& otherBase = MakeCamera("other", CameraRenderType::Base);
    Camera& overlay = MakeCamera("overlay", CameraRenderType::Overlay);
    EXPECT_THROW(base.AddToStack(otherBase), std::invalid_argument);
    EXPECT_THROW(overlay.AddToStack(overlay), std::invalid_argument);
    EXPECT_TRUE(base.Stack().empty());
}

TEST(ScreenTest, DefaultsToPortraitReferenceSizeAndResizingResetsTheSafeArea)
{
    FrameLoop loop;
    Screen& screen = Screen::Current();
    EXPECT_EQ(screen.Width(), 1080);
    EXPECT_EQ(screen.Height(), 1920);
    EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);

    screen.SetSafeArea({0, 80, 1080, 2200});
    screen.SetSize(1080, 2400);
    EXPECT_EQ(screen.SafeArea(), (Rect{0, 0, 1080, 2400}));
    EXPECT_THROW(screen.SetSize(0, 100), std::invalid_argument);
    EXPECT_EQ(screen.Width(), 1080);
}

} // namespace
} // namespace engine
