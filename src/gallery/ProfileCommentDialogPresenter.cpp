/*
 * Resolves who speaks an introduction, loads that character's assets and opens the comment dialog
 * with them. The lookup goes from the introduction to its talk character, then to that character's
 * default asset setting. The close button events and the back key both end in OnClose.
 */
#include "gallery/ProfileCommentDialogPresenter.h"

#include "framework/Application.h"
#include "framework/AssetMap.h"
#include "framework/IInterfaceSounds.h"
#include "masterdata/MasterManager.h"

#include <memory>
#include <stdexcept>

namespace ostrel {

engine::Task<void> ProfileCommentDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Holds the presenter until the coroutine ends, since it uses members after each await.
    auto self = shared_from_this();
    auto introduction = parameters
        ? parameters->Get<std::shared_ptr<const MasterCharacterIntroduction>>(ParameterKeys::CharacterIntroduction)
        : nullptr;
    if (!introduction)
        throw std::invalid_argument("the comment needs a \"CharacterIntroduction\"");
    auto database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the comment needs the master data loaded");
    // This reference and the next come from the database's tables and are still used after the
    // awaits below.
    const MasterCharacter& speaker = database->MasterCharacterTable().FindById(introduction->TalkCharacterId());
    const MasterCharacterAssetSetting& setting
        = database->MasterCharacterAssetSettingTable().FindById(speaker.DefaultCharacterAssetSettingId1());

    auto assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(assetMap);
    ProfileCommentDialogView::RequireAssets(*assetMap, setting);
    // The picture's content is built from this map in InitializeAsync, so loading comes first.
    co_await assetMap->LoadAllRequestsAsync();

    _view = co_await ProfileCommentDialogView::LoadAsync();
    co_await _view->InitializeAsync(*introduction, speaker, setting, *assetMap);
    // Subscribed last, so a press is not handled until the dialog's content is set.
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
}

void ProfileCommentDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void ProfileCommentDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

} // namespace ostrel
