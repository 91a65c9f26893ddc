/*
 * Checks the blur pass at two levels. The pass tests register a recording shader under the blur
 * shader's name, run Configure and Execute on an image in memory with settings taken from a
 * volume, and inspect the copies made and the warnings logged. The golden tests register the real
 * shader and compare a drawn screen with a stored image. Shaders are registered by name outside
 * any one test, so whatever a test registers it must also unregister, or the case that expects no
 * material would find one.
 */
#include "support/GoldenImage.h"
#include "support/RenderWorld.h"

#include "framework/Blur.h"
#include "framework/BlurRenderFeature.h"

#include "engine/core/Camera.h"
#include "engine/log/LogCapture.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Volume.h"
#include "engine/render/VolumeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel::Rendering {
namespace {

using engine::testing::Label;
using engine::testing::Panel;
using engine::testing::ReferenceCanvas;
using engine::testing::RenderWorld;
using engine::testing::SmallHeight;
using engine::testing::SmallWidth;

using ShaderName = BlurRenderFeature::CustomRenderPass;

// What each copy through the blur shader was given.
struct Copy {
    // Read from the shader globals at the moment of the copy, so an offset set too late for its
    // copy would show up here.
    float offset;
    int sourceWidth;
    int destinationWidth;
};

// Stands in for the blur shader and writes down each copy.
class RecordingShader {
public:
    // The registered callback holds this object's address, so a recorder must stay where it was
    // built for as long as it is registered.
    RecordingShader()
    {
        engine::Shader::Register(std::make_shared<engine::Shader>(std::string(ShaderName::ShaderName),
            [this](const engine::ShaderInputs& inputs, engine::PixelImage& destination) {
                // Nothing is written to the destination: these tests look at offsets and sizes,
                // not pixels.
                copies.push_back({inputs.GlobalFloat("_offset"), inputs.source.width, destination.width});
            }));
    }
    ~RecordingShader() { engine::Shader::Unregister(ShaderName::ShaderName); }

    std::vector<Copy> copies;
};

// One camera's frames through the pass, on a frame in memory.
struct PassWorld {
    // Members are initialised in order, and the volume manager comes from the loop, so the loop
    // must stay first.
    engine::FrameLoop loop;
    engine::VolumeManager& volumes = loop.Service<engine::VolumeManager>();
    std::shared_ptr<engine::VolumeProfile> profile = std::make_shared<engine::VolumeProfile>();
    // Kept outside RunFrame because the context is rebuilt for each frame, while shader globals
    // carry over from one to the next.
    std::map<std::string, float, std::less<>> globals;
    // The width divides evenly by the reductions under test: 120 / 3 = 40 and 120 / 10 = 12.
    engine::PixelImage frame {120, 80};

    // Until this is called the world has no blur settings at all, which the missing-settings test
    // relies on.
    void AddVolume(int passes, int downsample)
    {
        Blur& blur = profile->Add<Blur>();
        blur.passes.Override(passes);
        blur.downsample.Override(downsample);
        engine::Node::Create("Volume").AddComponent<engine::Volume>().SetProfile(profile);
    }

    // Configure then Execute, as the pipeline runs a pass for a camera.
    void RunFrame(BlurRenderFeature::CustomRenderPass& pass, bool postProcessing = true)
    {
        // The pass is built on this volume manager, so a volume added since the last frame has to
        // be taken in before the pass runs.
        volumes.Update();
        // The context reads a copy of the frame and writes a whole image back, so one frame's
        // result is the next one's input.
        engine::RenderContext context(
            [this] { return frame; }, [this](const engine::PixelImage& image) { frame = image; }, globals);
        engine::CommandBuffer configure;
        pass.Configure(configure, {frame.width, frame.height});
        // Configure only records commands. They have to be carried out before Execute, which
        // copies into the targets they prepare.
        context.ExecuteCommandBuffer(configure);
        pass.Execute(context, {nullptr, {frame.width, frame.height}, postProcessing});
    }
};

struct PassCase {
    const char* name;
    int passes;
    int downsample;
    // Expected offsets in copy order, one for each pass left after clamping.
    std::vector<float> offsets;
    // Width of the target the first copy writes to: 120 divided by the clamped downsample.
    int targetWidth;
};

class BlurPasses : public ::testing::TestWithParam<PassCase> { };

TEST_P(BlurPasses, MakeOneCopyPerPassWithGrowingOffsetsBetweenReducedTargets)
{
    RecordingShader shader;
    PassWorld world;
    world.AddVolume(GetParam().passes, GetParam().downsample);
    BlurRenderFeature::CustomRenderPass pass(engine::RenderPassEvent::AfterRenderingTransparents, world.volumes);
    // The first frame is a warm-up and its copies are discarded, so the expectations describe a
    // later frame. The first frame has a test of its own below.
    world.RunFrame(pass);
    shader.copies.clear();
    world.RunFrame(pass);

    std::vector<float> offsets;
    for (const Copy& copy : shader.copies)
        offsets.push_back(copy.offset);
    EXPECT_EQ(offsets, GetParam().offsets);
    // Stops the test here on failure, because front and back of an empty vector are undefined.
    ASSERT_FALSE(shader.copies.empty());
    EXPECT_EQ(shader.copies.front().sourceWidth, 120) << "the first copy reads the camera's target";
    EXPECT_EQ(shader.copies.front().destinationWidth, GetParam().targetWidth);
    EXPECT_EQ(shader.copies.back().destinationWidth, 120) << "the last copy ends in the camera's target";
}

// The first copy uses 1.5 and copy n, counted from zero, then uses n + 0.5: five passes give 1.5,
// 1.5, 2.5, 3.5, 4.5. A setting of 99 passes is held at 20, so the last offset is 19.5, and a
// downsample of 50 is held at 10, so the target is 12 wide.
INSTANTIATE_TEST_SUITE_P(Settings, BlurPasses,
    ::testing::Values(PassCase {"TwoPasses", 2, 1, {1.5f, 1.5f}, 120},
        PassCase {"FivePasses", 5, 1, {1.5f, 1.5f, 2.5f, 3.5f, 4.5f}, 120},
        PassCase {"DownsampledByThree", 3, 3, {1.5f, 1.5f, 2.5f}, 40},
        PassCase {"PassesClampedToTwenty", 99, 1,
            {1.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f,
                16.5f, 17.5f, 18.5f, 19.5f},
            120},
        PassCase {"DownsampleClampedToTen", 2, 50, {1.5f, 1.5f}, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlurPass, TheFirstFrameAllocatesItsTargetsBeforeCopyingIntoThem)
{
    RecordingShader shader;
    PassWorld world;
    world.AddVolume(3, 2);
    BlurRenderFeature::CustomRenderPass pass(engine::RenderPassEvent::AfterRenderingTransparents, world.volumes);
    engine::LogCapture log(engine::LogLevel::Warning);
    world.RunFrame(pass);

    EXPECT_EQ(shader.copies.size(), 3u) << "the first frame is blurred like every other";
    EXPECT_EQ(log.Messages(), std::vector<std::string> {"source is not found."})
        << "the configuration still has no source to check, but nothing copies into a missing target";
}

TEST(BlurPass, DoesNothingWhatIsMissingAndSaysWhat)
{
    {
        RecordingShader shader;
        PassWorld world;
        BlurRenderFeature::CustomRenderPass pass(engine::RenderPassEvent::AfterRenderingTransparents, world.volumes);
        // Run before the capture starts, so that warnings peculiar to a first frame stay out of
        // the list compared below.
        world.RunFrame(pass);
        engine::LogCapture log(engine::LogLevel::Warning);
        world.RunFrame(pass);
        EXPECT_TRUE(shader.copies.empty());
        // The warning appears twice for one frame, in which RunFrame calls Configure and Execute
        // once each.
        EXPECT_EQ(log.Messages(), (std::vector<std::string> {"Blur is not found.", "Blur is not found."}));

        // The same pass object goes on being used, so it must look the settings up again and not
        // remember that they were missing.
        world.AddVolume(2, 1);
        world.RunFrame(pass);
        EXPECT_EQ(shader.copies.size(), 2u) << "settings that appear later are found";
    }
    {
        // No recorder in this block, and the one above has unregistered itself at the end of its
        // scope, so the settings exist but the shader does not.
        PassWorld world;
        world.AddVolume(2, 1);
        BlurRenderFeature::CustomRenderPass pass(engine::RenderPassEvent::AfterRenderingTransparents, world.volumes);
        world.RunFrame(pass);
        engine::LogCapture log(engine::LogLevel::Warning);
        world.RunFrame(pass);
        EXPECT_EQ(log.Messages(), (std::vector<std::string> {"material is not found.", "material is not found."}));
    }
}

TEST(BlurPass, ACameraWithPostProcessingOffIsNeverBlurred)
{
    RecordingShader shader;
    PassWorld world;
    world.AddVolume(4, 1);
    BlurRenderFeature::CustomRenderPass pass(engine::RenderPassEvent::AfterRenderingTransparents, world.volumes);
    // The shader and the settings are both present, so only the camera's flag can stop the copies.
    // Several frames cover the first one as well as those after it.
    for (int frame = 0; frame < 3; ++frame)
        world.RunFrame(pass, false);
    EXPECT_TRUE(shader.copies.empty());
}

// A screen under a camera with post-processing on, blurred by a volume, drawn by the software
// renderer; the first frame drawn is the one compared.
void ExpectBlurredGolden(int passes, const std::string& golden)
{
    BlurShader::Register();
    RenderWorld world;
    world.renderer->AddFeature(std::make_shared<BlurRenderFeature>(world.loop.Service<engine::VolumeManager>()));
    engine::Camera& camera = engine::Node::Create("Camera").AddComponent<engine::Camera>();
    camera.SetPostProcessing(true);
    engine::Canvas& canvas = ReferenceCanvas("Canvas");
    canvas.SetRenderCamera(&camera);
    Panel("Ground", canvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.95f, 0.92f, 0.85f, 1.0f});
    // Six bars, 120 high and 300 apart, start at 150 and end at 1770, inside the 1920 ground. Red
    // rises from 0.2 to 0.8, so each hard edge has its own contrast for the blur to soften.
    for (int i = 0; i < 6; ++i)
        Panel("Stripe" + std::to_string(i), canvas.GetNode(), {0.0f, 150.0f + 300.0f * float(i), 1080.0f, 120.0f},
            {0.2f + 0.12f * float(i), 0.3f, 0.6f, 1.0f});
    Label("Title", canvas.GetNode(), {90.0f, 860.0f, 900.0f, 200.0f}, "ぼかし", 150, engine::TextAnchor::MiddleCenter)
        .SetColor(engine::Color::Black());
    auto profile = std::make_shared<engine::VolumeProfile>();
    Blur& blur = profile->Add<Blur>();
    blur.passes.Override(passes);
    blur.downsample.Override(2);
    engine::Node::Create("Volume").AddComponent<engine::Volume>().SetProfile(profile);

    engine::LogCapture quiet(engine::LogLevel::Error);
    ostrel::testing::ExpectMatchesGolden(
        std::filesystem::path(OSTREL_GOLDEN_DIR) / golden, SmallWidth, SmallHeight, world.Draw());
    // The registration would outlive this world and be found by whichever test runs next.
    engine::Shader::Unregister(ShaderName::ShaderName);
}

// Two copies, both at offset 1.5.
TEST(BlurGolden, TwoPasses)
{
    ExpectBlurredGolden(2, "blur_2_passes.png");
}

// Five copies with offsets up to 4.5, so the growing offsets are also covered by an image.
TEST(BlurGolden, FivePasses)
{
    ExpectBlurredGolden(5, "blur_5_passes.png");
}

} // namespace
} // namespace ostrel::Rendering
