/*
 * Draws a scene and compares it with what the input router finds at the same points, so that
 * drawing order and tap order can't drift apart. Graphics get opaque colours of their own, and the
 * colour of a pixel therefore names the graphic on top. The cameras and canvases are set up so
 * that depth, stacking, sort order, nesting, masking and hiding each have a say. A second test
 * checks how a later camera treats the picture already there.
 */
#include "support/RenderWorld.h"

#include "engine/core/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/RectMask2D.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using namespace engine::testing;

Camera& MakeCamera(const std::string& name, float depth, CameraRenderType type)
{
    Camera& camera = Node::Create(name).AddComponent<Camera>();
    camera.SetDepth(depth);
    camera.SetRenderType(type);
    return camera;
}

Canvas& CameraCanvas(const std::string& name, Camera* camera, int sortOrder)
{
    Canvas& canvas = ReferenceCanvas(name);
    canvas.SetRenderCamera(camera);
    canvas.SetSortOrder(sortOrder);
    return canvas;
}

// Opaque, in a colour of its own, so the frame tells which graphic is on top at a point.
Image& Block(const std::string& name, Node& parent, Rect local, int index)
{
    // Takes the three base-3 digits of the index as red, green and blue: 5 gives digits 2, 1, 0
    // and so (0.9, 0.5, 0.1). Indices 0 to 26 differ; 27 would repeat 0. Neighbouring levels lie
    // 102 of 255 apart, far beyond the tolerance of 1 used below.
    return Panel(name, parent, local,
        {float(index % 3) * 0.4f + 0.1f, float(index / 3 % 3) * 0.4f + 0.1f, float(index / 9 % 3) * 0.4f + 0.1f, 1.0f});
}

// Every way the two orders could part: camera depth against hierarchy, a stacked overlay
// camera, sort orders, a nested canvas that sorts itself, a canvas over every camera, masks and
// a hidden group. At each point of a grid the colour drawn is the colour of the graphic a tap
// there meets.
TEST(DrawOrder, WhatIsDrawnOnTopIsWhatATapMeets)
{
    RenderWorld world;
    Camera& high = MakeCamera("High", 5.0f, CameraRenderType::Base);
    Camera& low = MakeCamera("Low", 1.0f, CameraRenderType::Base);
    // Its depth is the lowest of the three, but as a stacked camera it takes its place from Low
    // and draws after it.
    Camera& overlay = MakeCamera("Overlay", 0.0f, CameraRenderType::Overlay);
    low.AddToStack(overlay);

    int index = 0;
    // Created first but on the camera with the greater depth, so it has to end up above the Low
    // canvases that follow it in the hierarchy.
    Node& onHigh = CameraCanvas("OnHigh", &high, 0).GetNode();
    Block("HighBlock", onHigh, {0.0f, 0.0f, 540.0f, 960.0f}, ++index);
    Node& onLow = CameraCanvas("OnLow", &low, 10).GetNode();
    Block("LowWide", onLow, {0.0f, 0.0f, 1080.0f, 1920.0f}, ++index);
    Block("LowBlock", onLow, {300.0f, 300.0f, 600.0f, 600.0f}, ++index);
    // Sort order -5 against 10 puts this canvas under LowWide although it is created later.
    Node& onLowBehind = CameraCanvas("OnLowBehind", &low, -5).GetNode();
    Block("LowBehind", onLowBehind, {120.0f, 1200.0f, 600.0f, 600.0f}, ++index);
    Node& onOverlay = CameraCanvas("OnOverlay", &overlay, 0).GetNode();
    Block("OverlayBlock", onOverlay, {600.0f, 1200.0f, 360.0f, 360.0f}, ++index);

    Node& nested = Box("Nested", onLow, {600.0f, 600.0f, 480.0f, 480.0f});
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    nestedCanvas.SetOverrideSorting(true);
    // With its own sorting, the nested canvas goes below its parent's graphics and out of sight. A
    // tap has to pass over it as well.
    nestedCanvas.SetSortOrder(-20);
    Block("NestedBlock", nested, {0.0f, 0.0f, 480.0f, 480.0f}, ++index);

    Node& masked = Box("Mask", onLow, {0.0f, 1500.0f, 480.0f, 240.0f});
    masked.AddComponent<RectMask2D>();
    // Overhangs its mask on all four sides: -120 to 600 against 0 to 480 across, and -120 to 360
    // against 0 to 240 in height. Both the picture and the tap must stop at the mask.
    Block("MaskedBlock", masked, {-120.0f, -120.0f, 720.0f, 480.0f}, ++index);

    Node& hidden = Box("Hidden", onLow, {720.0f, 0.0f, 360.0f, 360.0f});
    hidden.AddComponent<CanvasGroup>().SetAlpha(0.0f);
    Block("HiddenBlock", hidden, {0.0f, 0.0f, 360.0f, 360.0f}, ++index);

    // Has no camera, which places it above the canvases of every camera.
    Node& overEverything = ReferenceCanvas("OverEverything").GetNode();
    Block("TopBlock", overEverything, {810.0f, 1650.0f, 240.0f, 240.0f}, ++index);

    const std::vector<uint8_t> pixels = world.Draw();
    const InputRouter& router = world.loop.Service<InputRouter>();
    int checked = 0;
    // Steps through pixels of the small picture, not canvas units, starting at 5 to sample the
    // middle of ten-pixel cells.
    for (float y = 5.0f; y < float(SmallHeight); y += 10.0f) {
        for (float x = 5.0f; x < float(SmallWidth); x += 10.0f) {
            const Graphic* top = router.Raycast({x, y});
            ASSERT_NE(top, nullptr) << "the wide block covers the screen";
            const Color expected = top->GetColor();
            const uint8_t* drawn = PixelAt(pixels, {x, y});
            // The tolerance covers rounding to whole bytes: 0.1 * 255 is 25.5.
            EXPECT_NEAR(drawn[0], expected.r * 255.0f, 1.0f) << top->GetNode().Name() << " at " << x << "," << y;
            EXPECT_NEAR(drawn[1], expected.g * 255.0f, 1.0f) << top->GetNode().Name() << " at " << x << "," << y;
            EXPECT_NEAR(drawn[2], expected.b * 255.0f, 1.0f) << top->GetNode().Name() << " at " << x << "," << y;
            ++checked;
        }
    }
    // Fails if the picture size leaves the loops without a single point, which would otherwise
    // pass unnoticed.
    EXPECT_GT(checked, 0);
}

// The second camera has no canvas, so any change in the picture comes from its clearing.
TEST(DrawOrder, ABaseCameraThatClearsPaintsOverTheCamerasBeforeIt)
{
    RenderWorld world;
    Camera& first = MakeCamera("First", 1.0f, CameraRenderType::Base);
    Camera& second = MakeCamera("Second", 2.0f, CameraRenderType::Base);
    Node& canvas = CameraCanvas("OnFirst", &first, 0).GetNode();
    Panel("Block", canvas, {0.0f, 0.0f, 1080.0f, 1920.0f}, {1.0f, 0.0f, 0.0f, 1.0f});

    // A background colour alone paints nothing; it takes effect once the clear flags ask for a
    // solid colour.
    second.SetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
    const std::vector<uint8_t> kept = world.Draw();
    EXPECT_EQ(PixelAt(kept, {100.0f, 100.0f})[0], 255) << "a camera that does not clear draws over what is there";

    second.SetClearFlags(CameraClearFlags::SolidColor);
    const std::vector<uint8_t> cleared = world.Draw();
    EXPECT_EQ(PixelAt(cleared, {100.0f, 100.0f})[0], 0);
    EXPECT_EQ(PixelAt(cleared, {100.0f, 100.0f})[2], 255);
}

} // namespace
} // namespace engine
