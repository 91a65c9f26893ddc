/*
 * Checks that a screenshot request waits for one particular camera to draw and then produces one
 * file. The fixture stacks overlay window cameras on a base camera by hand, so a test decides
 * which of two identically named cameras draws in a frame. Requests are made first and frames run
 * after, since the capture happens while a frame runs. A second test covers a path that cannot be
 * written.
 */
#include "story/ScreenShotCameraView.h"

#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/log/LogCapture.h"
#include "engine/serial/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace ostrel {
namespace {

// Two dialogs built alike: the same names for their window cameras and for those cameras'
// parents, each with a base camera under it.
struct TwoDialogs {
    // Declared first because members are built in order: the loop exists before the nodes below
    // and outlives the references to them.
    engine::FrameLoop loop;
    engine::Camera& base = engine::Node::Create("Base").AddComponent<engine::Camera>();
    engine::Camera& ours = WindowCamera();
    engine::Camera& theirs = WindowCamera();
    ScreenShotCameraView& capture = engine::Node::Create("ScreenShotCamera").AddComponent<ScreenShotCameraView>();
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path directory
        = std::filesystem::temp_directory_path() / ("ostrel-screenshot-" + std::to_string(::getpid()));

    TwoDialogs()
    {
        // The saved image is expected to have this size, 8 by 6.
        loop.Service<engine::Screen>().SetSize(8, 6);
        capture.SetTargetCamera(&ours);
        std::filesystem::create_directories(directory);
    }
    ~TwoDialogs() { std::filesystem::remove_all(directory); }

    engine::Camera& WindowCamera()
    {
        engine::Node& dialog = engine::Node::Create("StoryPlayDialogView(Clone)");
        auto& camera = engine::Node::Create("Window Camera UI", &dialog).AddComponent<engine::Camera>();
        camera.SetRenderType(engine::CameraRenderType::Overlay);
        return camera;
    }
    void Frame() { loop.RunFrame(1.0f / 60.0f); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

TEST(ScreenShotCameraView, CapturesWhenItsOwnWindowCameraHasDrawn)
{
    TwoDialogs world;
    std::string path = (world.directory / "shot.png").string();
    world.capture.TakeScreenShot(path);

    // Only the other dialog's camera draws: a camera with the same names is not ours.
    world.base.AddToStack(world.theirs);
    // Several frames, so that a capture set off by the wrong camera would have time to show.
    world.Frames(3);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(world.capture.IsCapturePending());

    world.base.AddToStack(world.ours);
    world.Frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(world.capture.IsCapturePending()) << "one request, one file";
    auto image = engine::serial::Png::DecodeRgba8(engine::ReadWholeFile(path, 1 << 20));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 6u);
    // Four bytes per pixel, so index 3 is the alpha of the first pixel: the picture must be
    // opaque.
    EXPECT_EQ(image.pixels[3], 255);

    // With the file gone, any further capture would create it again. The folder must then be
    // empty, which also catches temporary files.
    std::filesystem::remove(path);
    world.Frames(2);
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& entry : std::filesystem::directory_iterator(world.directory))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST(ScreenShotCameraView, AFailedWriteIsLoggedAndNotRetried)
{
    TwoDialogs world;
    world.base.AddToStack(world.ours);
    engine::LogCapture log;
    // The "missing" folder is not created, so the write has nowhere to go.
    std::string path = (world.directory / "missing" / "shot.png").string();
    world.capture.TakeScreenShot(path);
    world.Frames(3);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(world.capture.IsCapturePending());
    // One message after three frames shows that the failure ended the request; a retry would have
    // logged again.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("The screenshot was not saved: "), std::string::npos) << log.Messages()[0];
}

} // namespace
} // namespace ostrel
