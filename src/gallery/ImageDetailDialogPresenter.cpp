/*
 * Loads the picture and its dialog, then turns button presses and the back key into a close
 * signal. Both ways out end in _closeSubject; the story route also leaves an id in
 * ResultParameters for whoever reads the result.
 */
#include "gallery/ImageDetailDialogPresenter.h"

#include "framework/Application.h"
#include "framework/AssetMap.h"
#include "framework/IInterfaceSounds.h"

#include <stdexcept>

namespace ostrel {

engine::Task<void> ImageDetailDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive in the coroutine frame while the awaits below are suspended.
    auto self = shared_from_this();
    _model = parameters
        ? parameters->Get<std::shared_ptr<const GalleryImageContentModel>>(ParameterKeys::GalleryImageContentModel)
        : nullptr;
    // Covers both absent parameters and a null model, before anything is loaded.
    if (!_model)
        throw std::invalid_argument("the image detail needs a \"GalleryImageContentModel\"");
    auto assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(assetMap);
    ImageDetailDialogView::RequireAssets(*assetMap, *_model);
    // Must finish before the view's Initialize, which takes its sprite from this map.
    co_await assetMap->LoadAllRequestsAsync();
    _view = co_await ImageDetailDialogView::LoadAsync();
    _view->Initialize(*_model, *assetMap);
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->StoryEvent(), [this] { OnStory(); });
}

void ImageDetailDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void ImageDetailDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

void ImageDetailDialogPresenter::OnStory()
{
    IInterfaceSounds::Current().PlayOk1Effect();
    // A second touch before the dialog has gone keeps the one answer.
    if (!ResultParameters.Haskey(ParameterKeys::RedirectStoryId))
        ResultParameters.Add(ParameterKeys::RedirectStoryId, _model->UnlockedStory().Id());
    // Signalled after the id is stored, so a listener that reads the result at once finds it.
    _closeSubject.OnNext();
}

} // namespace ostrel
