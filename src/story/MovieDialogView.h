#pragma once

#include "framework/DialogView.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerClickTrigger.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RenderTexture.h"
#include "engine/video/VideoPlayer.h"

#include <memory>
#include <string_view>

namespace ostrel {

// The game's movie, full screen: its player renders into a 1920 x 1080 texture that an image
// shows, scaled to cover the screen's width on screens taller than 16:9 and its height
// otherwise.
class MovieDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/MovieDialogView";
    static constexpr int MovieWidth = 1920;
    static constexpr int MovieHeight = 1080;
    // The movie's sound against the stored music volume.
    static constexpr float VolumeRate = 0.6f;

    struct Parts {
        engine::VideoPlayer* videoPlayer = nullptr;
        engine::RawImage* rawImage = nullptr;
        engine::RectTransform* movieRectTransform = nullptr;
        engine::PointerClickTrigger* closePointerClickTrigger = nullptr;
    };

    // Made from the template and initialised.
    static engine::Task<MovieDialogView*> LoadAsync();

    // The scale that fits the movie to a screen of that size.
    static float MovieScale(int screenWidth, int screenHeight);

    // Hidden until shown; makes the texture, starts preparing the movie, scales it to the
    // screen and sets its sound from the stored music volume.
    void Initialize() override;

    engine::VideoPlayer& VideoPlayer() const { return *_videoPlayer; }
    const std::shared_ptr<engine::RenderTexture>& RenderTexture() const { return _renderTexture; }
    // A press released over the movie.
    engine::Observable<engine::Unit> CloseEvent() const;

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

protected:
    void OnDestroy() override;

private:
    engine::ObjectPtr<engine::VideoPlayer> _videoPlayer;
    engine::ObjectPtr<engine::RawImage> _rawImage;
    std::shared_ptr<engine::RenderTexture> _renderTexture;
    engine::ObjectPtr<engine::RectTransform> _movieRectTransform;
    engine::ObjectPtr<engine::PointerClickTrigger> _closePointerClickTrigger;
};

} // namespace ostrel
