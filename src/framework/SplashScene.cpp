/*
 * Makes the splash scene and what it shows without asset files: pictures are painted pixel by
 * pixel and the sound is computed sample by sample. Register stores the setting and the chime as
 * built-in resources and hands Build to the scene manager under the scene's name. Build then sets
 * up a camera and a SplashAnimation node, which it wakes only once the animation has its template
 * and camera. The setting refers to the chime by resource path, so the two registrations belong
 * together.
 */
#include "framework/SplashScene.h"

#include "framework/SplashAnimation.h"
#include "framework/SplashSetting.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace Splash {

namespace {

// A picture from a function of the pixel's centre in 0..1 (y downwards) to RGBA8.
std::shared_ptr<const engine::Texture2D> Paint(
    int width, int height, const std::function<void(float x, float y, uint8_t* pixel)>& paint)
{
    // Zero-filled, so a pixel the paint function leaves alone stays fully transparent; HandMirror
    // relies on this for its surroundings.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    // Rows run from the top, four bytes a pixel: in a picture 256 wide, pixel (2, 1) starts at
    // byte (256 + 2) * 4 = 1032.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            paint((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height),
                &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return std::make_shared<engine::Texture2D>(width, height, std::move(pixels));
}

// Writes the colour at full strength and puts coverage only in alpha, so soft edges don't darken.
// Coverage is clamped before scaling to keep the cast within a byte; 0.5 gives 127.5, rounded to
// 128.
void Put(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, float coverage)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
}

// Three overlapping rings, the studio's mark.
std::shared_ptr<const engine::Texture2D> StudioEmblem()
{
    return Paint(384, 256, [](float x, float y, uint8_t* pixel) {
        // Scaling x by 1.5 measures both axes in picture heights, which keeps the rings round.
        // Their centres fall at 0.45, 0.75 and 1.05, one radius (0.3) apart, so neighbours
        // overlap.
        const float aspect = 384.0f / 256.0f;
        float best = 0.0f;
        for (int ring = 0; ring < 3; ++ring) {
            const float cx = (0.3f + 0.2f * float(ring)) * aspect;
            const float distance = std::hypot(x * aspect - cx, y - 0.5f);
            // Coverage is 1 on the circle and drops to 0 at 0.035 to either side, about 9 pixels.
            // Taking the maximum rather than a sum keeps crossings no brighter than a single ring.
            best = std::max(best, 1.0f - std::abs(distance - 0.3f) / 0.035f);
        }
        Put(pixel, 196, 112, 120, best);
    });
}

// The hand mirror the game is named for: an oval glass in a frame, on a handle.
std::shared_ptr<const engine::Texture2D> HandMirror()
{
    return Paint(256, 384, [](float x, float y, uint8_t* pixel) {
        // Offsets are divided by the oval's half-axes, about 92 by 115 pixels, so `oval` is
        // exactly 1 on the outer rim whatever the direction.
        const float ox = (x - 0.5f) / 0.36f;
        const float oy = (y - 0.36f) / 0.3f;
        const float oval = std::sqrt(ox * ox + oy * oy);
        if (oval < 0.86f) {
            // Brightness falls from 1.0 at the picture's top to 0.85 at its bottom; never above 1,
            // so the products below fit in a byte.
            const float shine = 0.85f + 0.15f * (1.0f - y);
            Put(pixel, uint8_t(180 * shine), uint8_t(210 * shine), uint8_t(235 * shine), 1.0f);
        } else if (oval < 1.0f) {
            Put(pixel, 224, 178, 120, 1.0f);
        } else if (y > 0.64f && y < 0.97f && std::abs(x - 0.5f) < 0.05f + (y - 0.64f) * 0.06f) {
            // The handle starts at y 0.64, above the frame's lowest point at 0.66, so no gap
            // shows. Its half-width grows from 0.05 to about 0.07 at the end.
            Put(pixel, 200, 150, 98, 1.0f);
        }
    });
}

// A soft bell: two partials dying away over 0.8 s.
std::shared_ptr<const engine::AudioClip> Chime()
{
    constexpr int frequency = 48000;
    // Multiplying before dividing keeps the integer arithmetic exact: 38400 frames.
    constexpr int frames = frequency * 8 / 10;
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(frequency);
        // The ramp reaches 1 after 5 ms (240 frames), so the sound starts from silence without a
        // click. The decay is down to about 0.018 by the last frame.
        const float envelope = std::exp(-t * 5.0f) * std::min(1.0f, t * 200.0f);
        // The partials sum to at most 1.4, so the peak stays below 0.35 and cannot clip.
        samples[size_t(i)] = 0.25f * envelope
            * (std::sin(2.0f * std::numbers::pi_v<float> * 880.0f * t)
                + 0.4f * std::sin(2.0f * std::numbers::pi_v<float> * 1320.0f * t));
    }
    return std::make_shared<engine::AudioClip>(frequency, 1, std::move(samples));
}

} // namespace

void SplashScene::Register(engine::SceneManager& scenes, engine::BuiltInResources& resources)
{
    resources.Register<SplashSetting>(SplashSetting::ResourcePath, DefaultSetting());
    resources.Register<engine::AudioClip>(ChimeAudio, Chime());
    scenes.RegisterScene(SceneName, &Build);
}

std::shared_ptr<const engine::GameObjectTemplate> SplashScene::EntryTemplate()
{
    // Made on the first call and shared by later ones. Both components start disabled, so a new
    // entry object shows nothing until the animation turns them on.
    static const auto entry = std::make_shared<engine::GameObjectTemplate>(
        "SplashEntry", engine::TransformKind::Plain, [](engine::Node& root) {
            root.AddComponent<engine::MeshRenderer>().SetEnabled(false);
            root.AddComponent<engine::VideoPlayer>().SetEnabled(false);
        });
    return entry;
}

void SplashScene::Build(engine::Scene& scene)
{
    engine::Node& cameraNode = engine::Node::CreateIn(scene, "Main Camera");
    cameraNode.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    engine::Camera& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(engine::Color::Black());
    camera.SetOrthographicSize(5.0f);

    engine::Node& splash = engine::Node::CreateIn(scene, "SplashAnimation");
    // Kept inactive while the component is added and configured, so its OnEnable finds the
    // template and camera already set when the node is activated below.
    splash.SetActive(false);
    SplashAnimation& animation = splash.AddComponent<SplashAnimation>();
    animation.SetEntryTemplate(EntryTemplate());
    animation.SetMainCamera(&camera);
    splash.SetActive(true);
}

// With 0.2 s fades, the first entry takes 1.4 s and the second 1.8 s, 3.2 s in all if nobody taps.
std::shared_ptr<const SplashSetting> SplashScene::DefaultSetting()
{
    auto setting = std::make_shared<SplashSetting>();
    setting->SceneName = "TitleScene";

    SplashEntry studio;
    studio.Name = "Studio";
    studio.Duration = 1.0f;
    studio.Texture = StudioEmblem();
    studio.Background = engine::Color::White();
    studio.Padding = {96.0f, 96.0f, 96.0f, 96.0f};
    studio.FadeIn = true;
    studio.FadeOut = true;
    studio.Important = true;
    setting->Entries.push_back(std::move(studio));

    SplashEntry mirror;
    mirror.Name = "HandMirror";
    mirror.Duration = 1.4f;
    mirror.Texture = HandMirror();
    mirror.Audio = ChimeAudio;
    mirror.Background = {0.08f, 0.06f, 0.12f, 1.0f};
    mirror.Padding = {256.0f, 256.0f, 320.0f, 320.0f};
    mirror.FadeIn = true;
    mirror.FadeOut = true;
    // Counted from the end of the fade-in, so a tap can skip this entry from 0.5 s after it
    // begins.
    mirror.ImportantSeconds = 0.3f;
    setting->Entries.push_back(std::move(mirror));
    return setting;
}

} // namespace Splash
