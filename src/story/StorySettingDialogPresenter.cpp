/*
 * Loads the volume dialog and leads its close event and the back key into one handler, which plays
 * the back sound before signalling the close.
 */
#include "story/StorySettingDialogPresenter.h"

#include "framework/IInterfaceSounds.h"

namespace ostrel {

engine::Task<void> StorySettingDialogPresenter::LoadAsync(std::optional<LocatorParameters>)
{
    auto self = shared_from_this();
    _view = co_await StorySettingDialogView::LoadAsync();
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
}

void StorySettingDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void StorySettingDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

} // namespace ostrel
