/*
 * Loads the icons, then the view, then fills it from the same contents, and turns every way of
 * closing into one close event for the owner.
 */
#include "story/StoryLogDialogPresenter.h"

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"

namespace ostrel {

engine::Task<void> StoryLogDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive while the coroutine is suspended.
    auto self = shared_from_this();
    const LocatorParameters given = parameters ? std::move(*parameters) : LocatorParameters();
    const auto contents = given.Get<std::vector<LogTextContent>>(ParameterKeys::LogTextContents);
    _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(_assetMap);
    StoryLogDialogView::RequireAssets(contents, *_assetMap);
    // Must finish before Initialize, which takes the icons from the map.
    co_await _assetMap->LoadAllRequestsAsync();
    _view = co_await StoryLogDialogView::LoadAsync();
    _view->Initialize(contents, *_assetMap);
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
}

void StoryLogDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

void StoryLogDialogPresenter::OnBackKey()
{
    // Takes the same path as the button, with its sound and event.
    ExecuteTask([this] { OnClose(); });
}

} // namespace ostrel
