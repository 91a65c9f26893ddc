/*
 * Checks which cameras may be stacked on which, how screen pixels map to world points, and how the
 * screen treats a change of size. Every test creates its own FrameLoop first and works on nodes or
 * the current Screen after that. The mapping is checked in both directions, with the world point
 * from the first conversion fed into the second.
 */
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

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
    EXPECT_EQ(base.Stack(), (std::vector<Camera*> {&first, &second}));

    // No RemoveFromStack here: destroying the camera has to be enough to drop it from the stack.
    DestroyNow(first.GetNode());
    EXPECT_EQ(base.Stack(), (std::vector<Camera*> {&second}));
    EXPECT_TRUE(base.RemoveFromStack(second));
    // Removing a camera that is not in the stack reports false and does not throw.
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
    // A refused call must leave nothing behind in the stack.
    EXPECT_TRUE(base.Stack().empty());
}

TEST(CameraTest, ScreenPointsMapToTheOrthographicViewAndBack)
{
    FrameLoop loop;
    Screen::Current().SetSize(1080, 1920);
    Camera& camera = MakeCamera("camera", CameraRenderType::Base);
    // The camera stands at z = -10 and screen z is the distance in front of it, so depth 10 lands
    // on world z 0 and depth 100 on 90. Sideways, the left edge is 540 / 192 = 2.8125 units from
    // the centre, at x = 1 - 2.8125 = -1.8125.
    camera.GetTransform().SetLocalPosition({1, 2, -10});
    struct Row {
        Vector3 screen;
        Vector3 world;
    };
    // Size 5: the 1920 pixels span 10 units, 192 pixels a unit.
    const Row rows[] = {
        {{540, 960, 0}, {1, 2, -10}},
        {{0, 0, 10}, {1 - 540.0f / 192, 2 - 5, 0}},
        {{1080, 1920, 100}, {1 + 540.0f / 192, 2 + 5, 90}},
    };
    for (const Row& row : rows) {
        Vector3 world = camera.ScreenToWorldPoint(row.screen);
        EXPECT_NEAR(world.x, row.world.x, 1e-4f);
        EXPECT_NEAR(world.y, row.world.y, 1e-4f);
        EXPECT_NEAR(world.z, row.world.z, 1e-4f);
        Vector3 back = camera.WorldToScreenPoint(world);
        // A world error grows by 192 on the way back to pixels, so x and y get a wider tolerance
        // than z.
        EXPECT_NEAR(back.x, row.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, row.screen.y, 1e-2f);
        EXPECT_NEAR(back.z, row.screen.z, 1e-4f);
    }
}

TEST(ScreenTest, DefaultsToPortraitReferenceSizeAndResizingResetsTheSafeArea)
{
    FrameLoop loop;
    Screen& screen = Screen::Current();
    EXPECT_EQ(screen.Width(), 1080);
    EXPECT_EQ(screen.Height(), 1920);
    EXPECT_EQ(screen.SafeArea(), (Rect {0, 0, 1080, 1920}));
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);

    // Differs from the full screen, so that the resize has something to reset.
    screen.SetSafeArea({0, 80, 1080, 2200});
    screen.SetSize(1080, 2400);
    EXPECT_EQ(screen.SafeArea(), (Rect {0, 0, 1080, 2400}));
    EXPECT_THROW(screen.SetSize(0, 100), std::invalid_argument);
    // The refused size must not be stored in part: the width is still the one accepted before.
    EXPECT_EQ(screen.Width(), 1080);
}

} // namespace
} // namespace engine
