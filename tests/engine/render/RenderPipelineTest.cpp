/*
 * Checks which cameras the render pipeline reports, in what order, and what the screen holds at
 * that moment. The tests subscribe to EndCameraRendering, run a frame and compare the names
 * collected by the callback. Callbacks also destroy cameras or canvases in the middle of a frame,
 * so the pipeline has to cope with a scene that changes while it walks through it. One test runs
 * without a renderer and one with.
 */
#include "engine/render/RenderPipeline.h"

#include "support/RenderWorld.h"

#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

Camera& MakeCamera(const std::string& name, float depth, CameraRenderType type)
{
    Camera& camera = Node::Create(name).AddComponent<Camera>();
    camera.SetDepth(depth);
    camera.SetRenderType(type);
    return camera;
}

TEST(RenderPipeline, ReportsTheCamerasThatDrawInDrawOrder)
{
    FrameLoop loop;
    auto& pipeline = loop.Service<RenderPipeline>();
    // Created before Early although it draws later, so creation order can't pass for depth order.
    Camera& late = MakeCamera("Late", 5.0f, CameraRenderType::Base);
    Camera& early = MakeCamera("Early", 1.0f, CameraRenderType::Base);
    Camera& window = MakeCamera("Window", 0.0f, CameraRenderType::Overlay);
    // An overlay camera outside any stack has no base to draw over and is not reported.
    MakeCamera("Unstacked", 0.0f, CameraRenderType::Overlay);
    Camera& hidden = MakeCamera("Hidden", 0.0f, CameraRenderType::Base);
    hidden.GetNode().SetActive(false);
    Camera& off = MakeCamera("Off", 0.0f, CameraRenderType::Overlay);
    // Being in a stack is not enough: a disabled camera is left out as well.
    off.SetEnabled(false);
    early.AddToStack(window);
    early.AddToStack(off);

    std::vector<std::string> drawn;
    auto subscription = pipeline.EndCameraRendering().Subscribe([&](Camera* camera) {
        drawn.push_back(camera->GetNode().Name());
        // Destroying a camera not reported yet skips it.
        if (camera == &window)
            DestroyNow(late.GetNode());
    });
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(drawn, (std::vector<std::string> {"Early", "Window"}));

    drawn.clear();
    // After this the second frame still draws cameras, but the list stays empty because the
    // callback is no longer called.
    subscription->Dispose();
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(drawn.empty());
}

// No renderer is set here, yet the pipeline gives a picture of the screen's size: 4 * 3 pixels of
// 4 bytes make 48, with every fourth byte, the alpha, at 255 and the others at 0.
TEST(RenderPipeline, TheHeadlessScreenReadsOpaqueBlack)
{
    FrameLoop loop;
    loop.Service<Screen>().SetSize(4, 3);
    auto& pipeline = loop.Service<RenderPipeline>();
    std::vector<uint8_t> pixels = pipeline.ReadScreenPixels();
    ASSERT_EQ(pixels.size(), 4u * 3u * 4u);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i % 4 == 3 ? 255 : 0) << i;
    EXPECT_EQ(pipeline.ScreenWidth(), 4);
    EXPECT_EQ(pipeline.ScreenHeight(), 3);
}

// Drawing through a renderer, a handler sees the frame as each camera left it, and may destroy
// cameras and graphics still to be drawn.
TEST(RenderPipeline, WithARendererEachCameraIsReportedOverThePictureItLeft)
{
    testing::RenderWorld world;
    auto& pipeline = world.loop.Service<RenderPipeline>();
    // Ownership passes from the world to the pipeline, so from here on the frame is drawn by
    // RunFrame and read back through the pipeline.
    pipeline.SetRenderer(std::shared_ptr<Renderer>(std::move(world.renderer)));
    Camera& first = MakeCamera("First", 1.0f, CameraRenderType::Base);
    Camera& second = MakeCamera("Second", 2.0f, CameraRenderType::Base);
    Canvas& firstCanvas = testing::ReferenceCanvas("OnFirst");
    firstCanvas.SetRenderCamera(&first);
    testing::Panel("Red", firstCanvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    Canvas& secondCanvas = testing::ReferenceCanvas("OnSecond");
    secondCanvas.SetRenderCamera(&second);
    testing::Panel("Blue", secondCanvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.0f, 0.0f, 1.0f, 1.0f});

    std::vector<uint8_t> afterFirst;
    std::vector<std::string> drawn;
    auto subscription = pipeline.EndCameraRendering().Subscribe([&](Camera* camera) {
        drawn.push_back(camera->GetNode().Name());
        if (camera == &first) {
            // Must be read inside the callback, before the second camera has had its turn on the
            // same picture.
            afterFirst = pipeline.ReadScreenPixels();
            // Removes the canvas but not its camera, which is why Second still appears in the list
            // below.
            DestroyNow(secondCanvas.GetNode());
        }
    });
    world.loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(drawn, (std::vector<std::string> {"First", "Second"}));
    ASSERT_FALSE(afterFirst.empty());
    EXPECT_EQ(testing::PixelAt(afterFirst, {10.0f, 10.0f})[0], 255);
    // Red remains because the blue panel is gone and the second camera, with its flags untouched,
    // does not clear.
    EXPECT_EQ(testing::PixelAt(pipeline.ReadScreenPixels(), {10.0f, 10.0f})[0], 255)
        << "the destroyed canvas was not drawn";
    subscription->Dispose();
}

} // namespace
} // namespace engine
