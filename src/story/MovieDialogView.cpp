/*
 * Loads the movie view and joins its player and image through one shared texture. LoadAsync checks
 * the parts before it calls Initialize, which uses them unchecked. OnDestroy detaches the texture
 * from both before the view lets go of it.
 */
#include "story/MovieDialogView.h"

#include "savedata/SaveData.h"

#include "engine/core/Screen.h"

#include <stdexcept>
#include <string>

namespace ostrel {

engine::Task<MovieDialogView*> MovieDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<MovieDialogView>();
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no movie view");
    if (!view->_videoPlayer || !view->_rawImage || !view->_movieRectTransform || !view->_closePointerClickTrigger)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    view->Initialize();
    co_return view;
}

void MovieDialogView::SetParts(const Parts& parts)
{
    _videoPlayer = parts.videoPlayer;
    _rawImage = parts.rawImage;
    _movieRectTransform = parts.movieRectTransform;
    _closePointerClickTrigger = parts.closePointerClickTrigger;
}

// A 1080 x 1920 screen has a ratio of 1.78, above the movie's 0.5625, so the width decides: 1080 /
// 1920 = 0.5625. A 2400 x 1080 screen has 0.45, so the height decides and the scale is 1. The
// casts matter, as integer division would cut these ratios to whole numbers.
float MovieDialogView::MovieScale(int screenWidth, int screenHeight)
{
    if (float(screenHeight) / float(screenWidth) > float(MovieHeight) / float(MovieWidth))
        return float(screenWidth) / float(MovieWidth);
    return float(screenHeight) / float(MovieHeight);
}

void MovieDialogView::Initialize()
{
    DialogView::Initialize();
    _renderTexture = std::make_shared<engine::RenderTexture>(MovieWidth, MovieHeight);
    _videoPlayer->SetTargetTexture(_renderTexture);
    _rawImage->SetRenderTexture(_renderTexture);
    _videoPlayer->Prepare();
    const engine::Screen& screen = Loop().Service<engine::Screen>();
    const float scale = MovieScale(screen.Width(), screen.Height());
    _movieRectTransform->SetLocalScale({scale, scale, scale});
    // Read once, at initialisation: a stored volume of 0.5 gives 0.3.
    _videoPlayer->SetDirectAudioVolume(0, SaveData::BgmVolume() * VolumeRate);
}

engine::Observable<engine::Unit> MovieDialogView::CloseEvent() const
{
    return _closePointerClickTrigger->OnPointerClickAsObservable().AsUnitObservable();
}

void MovieDialogView::OnDestroy()
{
    // Either part may already be gone when the view is destroyed.
    if (_videoPlayer)
        _videoPlayer->SetTargetTexture(nullptr);
    if (_rawImage)
        _rawImage->SetRenderTexture(nullptr);
    _renderTexture.reset();
}

} // namespace ostrel
