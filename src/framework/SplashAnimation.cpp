/*
 * Plays the splash entries one after another, then loads the next scene. OnEnable builds one
 * object for each entry, hidden at first; Update adds the frame's time to a clock that RunStep
 * compares with the current entry's fade-in, shown time and fade-out. _step is the current entry
 * and _time the time spent in it, and whatever is left over passes to the next entry. Finish runs
 * once, after the last entry.
 */
#include "framework/SplashAnimation.h"

#include "engine/assets/BuiltInResources.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/Material.h"
#include "engine/ui/RenderTexture.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <string>

namespace Splash {

namespace {

ISplashAudioPlayer*& Player()
{
    static ISplashAudioPlayer* player = nullptr;
    return player;
}

} // namespace

ISplashAudioPlayer* SplashAnimation::AudioPlayer()
{
    return Player();
}

void SplashAnimation::SetAudioPlayer(ISplashAudioPlayer* player)
{
    Player() = player;
}

void SplashAnimation::SetEntryTemplate(std::shared_ptr<const engine::GameObjectTemplate> entryTemplate)
{
    _entryTemplate = std::move(entryTemplate);
}

void SplashAnimation::CheckForVideoSupport()
{
    const std::optional<int> level = engine::DeviceInfo::Current()->AndroidApiLevel();
    // A device that reports no Android level counts as supported. Level 22 gives false, level 23
    // gives true.
    _supportedVideo = !(level && *level <= 22);
}

bool SplashAnimation::ShouldPlayVideo(const SplashEntry& entry) const
{
    return entry.Video && _supportedVideo;
}

void SplashAnimation::Fade(engine::Node& object, float rate)
{
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer)
        return;
    // A fully transparent object is not drawn at all.
    renderer->SetEnabled(rate > 0.0f);
    if (renderer->GetMaterial())
        renderer->GetMaterial()->SetColor({1.0f, 1.0f, 1.0f, rate});
}

void SplashAnimation::OnEnable()
{
    CheckForVideoSupport();
    _step = 0;
    _time = 0.0f;
    // Matches no step, so the first entry also counts as not yet started.
    _shownStep = -1;
    _finished = false;
    _setting = Loop().Service<engine::BuiltInResources>().Load<SplashSetting>(SplashSetting::ResourcePath);
    // Default settings stand in for a missing resource, so later code can use _setting without
    // testing it.
    if (!_setting)
        _setting = std::make_shared<SplashSetting>();
    _objects.clear();
    for (const SplashEntry& entry : _setting->Entries)
        BuildObject(entry);
    // At once, so the first entry's state is set before anything is drawn; no time has passed
    // yet (the frame's own Update adds this frame's time).
    RunStep(0.0f);
}

void SplashAnimation::BuildObject(const SplashEntry& entry)
{
    if (!_entryTemplate) {
        // An empty slot keeps _objects in step with Entries, as RunStep uses the same index for
        // both.
        _objects.emplace_back();
        return;
    }
    engine::Node& object = _entryTemplate->Instantiate();
    object.SetName("Splash[" + entry.Name + "]");
    object.SetActive(true);
    auto material = std::make_shared<engine::Material>("Splash");
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
        renderer->SetMaterial(material);
    if (ShouldPlayVideo(entry)) {
        if (auto* video = object.GetComponent<engine::VideoPlayer>()) {
            video->SetEnabled(true);
            video->SetClip(entry.Video);
            // At least 1 by 1, so a clip that reports no size still gets a valid texture.
            auto target = std::make_shared<engine::RenderTexture>(
                std::max(1, entry.Video->Width()), std::max(1, entry.Video->Height()));
            video->SetTargetTexture(target);
            material->SetMainRenderTexture(target);
            video->Prepare();
        }
    } else if (entry.Texture) {
        material->SetMainTexture(entry.Texture);
    } else {
        // With nothing to draw the object stays inactive, but the entry still takes its time, sets
        // the background and plays its sound.
        object.SetActive(false);
    }
    if (!entry.Audio.empty())
        if (ISplashAudioPlayer* player = AudioPlayer())
            player->Preload(entry.Audio);
    SetSize(object, entry);
    // Hidden until RunStep reaches this entry.
    Fade(object, 0.0f);
    _objects.emplace_back(object);
}

void SplashAnimation::SetSize(engine::Node& object, const SplashEntry& entry) const
{
    float w = 1.0f;
    float h = 1.0f;
    // The size comes from whichever picture is in use, the video or the texture; with neither, it
    // stays 1 by 1.
    if (ShouldPlayVideo(entry) && entry.Video->Width() > 0 && entry.Video->Height() > 0) {
        w = static_cast<float>(entry.Video->Width());
        h = static_cast<float>(entry.Video->Height());
    } else if (!ShouldPlayVideo(entry) && entry.Texture) {
        w = static_cast<float>(entry.Texture->Width());
        h = static_cast<float>(entry.Texture->Height());
    }
    const Padding& padding = entry.Padding;
    // The picture with its padding, in the picture's own pixels; this whole box is what gets
    // fitted to the screen.
    const float W = w + padding.Left + padding.Right;
    const float H = h + padding.Top + padding.Bottom;
    const engine::Screen& screen = Loop().Service<engine::Screen>();
    const float S = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    float X = 0.0f;
    float Y = 0.0f;
    // Fits the box into a screen that is 10 units high. A box wider than the screen is limited by
    // width: with W / H = 2 on a 1000 by 2000 screen, X = 5 and Y = 2.5. Otherwise height limits
    // it: with W / H = 1 on a screen twice as wide as high, both are 10.
    if (W / H > S) {
        X = static_cast<float>(screen.Width()) * 10.0f / static_cast<float>(screen.Height());
        Y = X / (W / H);
    } else {
        Y = 10.0f;
        X = (W / H) * 10.0f;
    }
    engine::Transform& transform = object.GetTransform();
    // Uneven padding moves the picture off centre. With w = 100, Left = 100, Right = 0 and X = 10,
    // W is 200, the shift is 10 * 100 / 200 * 0.5 = 2.5 and the width is 5, so the picture fills
    // the right half of the box.
    transform.SetLocalPosition(
        {X * (padding.Left - padding.Right) / W * 0.5f, Y * (padding.Bottom - padding.Top) / H * 0.5f, 0.0f});
    transform.SetLocalScale({w / W * X, h / H * Y, 1.0f});
}

void SplashAnimation::Update()
{
    RunStep(Loop().GetTime().DeltaTime());
}

void SplashAnimation::RunStep(float deltaTime)
{
    if (_finished)
        return;
    _time += deltaTime;
    if (_time < 0.0f)
        return;
    // Each pass either returns within the current entry or moves on to the next, so one long frame
    // can pass several short entries.
    for (;;) {
        // With no entries at all, the first run comes straight here.
        if (_step >= static_cast<int>(_setting->Entries.size())) {
            Finish();
            return;
        }
        float t = _time;
        const SplashEntry& entry = _setting->Entries[static_cast<size_t>(_step)];
        engine::Node* object = _objects[static_cast<size_t>(_step)].Get();

        if (entry.FadeIn) {
            if (t < FadeTime) {
                const float rate = t / FadeTime;
                if (object)
                    Fade(*object, rate);
                // Blends from the colour the camera has now, not from the one at the start of the
                // fade, so each frame covers a share of what remains. The exact colour is set once
                // the shown time begins.
                const engine::Color present = Background();
                SetBackground(engine::Color::LerpUnclamped(present, entry.Background, engine::Clamp01(rate)));
                return;
            }
            t -= FadeTime;
        }

        if (t < entry.Duration) {
            auto* video = object && ShouldPlayVideo(entry) ? object->GetComponent<engine::VideoPlayer>() : nullptr;
            // A tap skips the entry only if it isn't marked Important and has been shown for
            // ImportantSeconds.
            if (!entry.Important && t >= entry.ImportantSeconds && TappedThisFrame()) {
                // Moves the clock to the end of the shown time, so the fade-out still runs. With a
                // Duration of 3 and t = 1.2 it adds 1.8, and the next frame starts from t = 3.
                _time += entry.Duration - t;
                if (video && entry.Video->FrameCount() > 0) {
                    // Holds the last frame, so the fade-out shows the end of the clip and not the
                    // moment of the tap.
                    video->SetFrame(entry.Video->FrameCount() - 1);
                    video->Pause();
                }
                return;
            }
            if (object)
                Fade(*object, 1.0f);
            // The entry's video and sound start once, when its shown time begins, video or not.
            if (_shownStep != _step) {
                _shownStep = _step;
                if (video && !video->IsPlaying())
                    video->Play();
                if (!entry.Audio.empty())
                    if (ISplashAudioPlayer* player = AudioPlayer())
                        player->Play(entry.Audio);
            }
            SetBackground(entry.Background);
            return;
        }
        t -= entry.Duration;

        if (entry.FadeOut) {
            if (t < FadeTime) {
                if (object)
                    Fade(*object, 1.0f - t / FadeTime);
                return;
            }
            t -= FadeTime;
        }

        if (object)
            Fade(*object, 0.0f);
        // Carries the excess over, so timing doesn't drift: an entry without fades and a Duration
        // of 2, left at 2.1, starts the next one at 0.1.
        _time = t;
        ++_step;
    }
}

void SplashAnimation::Finish()
{
    // The next scene takes frames to load; it is asked for once, not again every frame.
    _finished = true;
    if (ISplashAudioPlayer* player = AudioPlayer()) {
        // The shared slot is emptied before the player is disposed, so AudioPlayer never hands out
        // a disposed one.
        SetAudioPlayer(nullptr);
        player->Dispose();
    }
    Loop().Service<engine::SceneManager>().LoadSceneAsync(_setting->SceneName).Forget();
}

bool SplashAnimation::TappedThisFrame() const
{
    const std::vector<engine::Touch>& touches = Loop().Service<engine::InputRouter>().Touches();
    // Counts only touches that begin in this frame; a finger held down since an earlier entry
    // doesn't skip this one.
    return std::any_of(touches.begin(), touches.end(),
        [](const engine::Touch& touch) { return touch.phase == engine::TouchPhase::Began; });
}

void SplashAnimation::SetBackground(engine::Color color)
{
    if (engine::Camera* camera = _mainCamera.Get())
        camera->SetBackgroundColor(color);
}

engine::Color SplashAnimation::Background() const
{
    const engine::Camera* camera = _mainCamera.Get();
    // Without a camera the blend starts from black, and SetBackground does nothing.
    return camera ? camera->BackgroundColor() : engine::Color::Black();
}

} // namespace Splash
