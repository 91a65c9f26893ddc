/*
 * Runs the gallery page: loads its model and pictures, fills the view and answers the view's
 * events. LoadAsync builds the model first, since the asset requests are derived from it, and
 * waits for the assets before the view uses them. Item events carry only an index, which their
 * handlers check against the current tab's list. Pictures and characters open dialogs, and the
 * picture dialog may send the player on to a story.
 */
#include "gallery/GalleryPresenter.h"

#include "gallery/ImageDetailDialogPresenter.h"
#include "gallery/ProfileDialogModel.h"
#include "gallery/ProfileDialogPresenter.h"

#include "sound/BgmManager.h"

#include "framework/Application.h"
#include "framework/CommonRootPresenter.h"
#include "framework/IInterfaceSounds.h"

namespace ostrel {

PresenterLocator GalleryPresenter::RootPresenterLocator()
{
    return CommonRootPresenter::GetLocator<GalleryPresenter>();
}

// The story id travels as a parameter of the inner page, which is then wrapped in the common root.
PresenterLocator GalleryPresenter::StorySelectLocator(int32_t focusStoryId)
{
    PresenterLocator page(StorySelectPresenterName);
    page.Parameters = ParameterMap {{FocusStoryIdKey, focusStoryId}};
    return CommonRootPresenter::GetLocator(std::move(page));
}

engine::Task<TransitionResult> GalleryPresenter::LoadAsync(
    std::optional<ParameterMap>, ostrel::CommonNavigatedView* view)
{
    // Keeps the presenter alive across the awaits, even if its other owners let go of it
    // meanwhile.
    auto self = shared_from_this();
    _model = std::make_unique<GalleryModel>();
    _model->CurrentTabType = GalleryModel::GalleryTabType::Profile;
    _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    // Registered before loading starts, so the map is already among the disposables if the load
    // throws.
    Disposables().push_back(_assetMap);
    GalleryView::RequireAssets(*_assetMap, *_model);
    co_await _assetMap->LoadAllRequestsAsync();

    // A passed view is reused if it is a GalleryView; null or another type makes the cast give
    // null, and a new view is loaded.
    _view = dynamic_cast<GalleryView*>(view);
    if (!_view)
        _view = co_await GalleryView::LoadAsync();
    _view->Initialize(*_model, *_assetMap);

    // Subscribed only after Initialize, so the handlers work on a complete model and a filled
    // view.
    SubscribeEventToTask(_view->BackEvent(), [this] { return OnBack(); });
    SubscribeEventToTask(_view->SelectTabEvent(), [this](int32_t index) { OnSelectTab(index); });
    SubscribeEventToTask(
        _view->SelectImageListContentEvent(), [this](int32_t index) { return OnSelectImageListContent(index); });
    SubscribeEventToTask(_view->SelectDictionaryTabEvent(), [this](int32_t index) { OnSelectDictionaryTab(index); });
    SubscribeEventToTask(
        _view->SelectProfileCharacterEvent(), [this](int32_t index) { return OnSelectProfileCharacter(index); });
    co_return TransitionResult::Ok();
}

void GalleryPresenter::OnDidAppear()
{
    // Without a music manager the page still appears, just with no switch of music.
    if (BgmManager* bgm = BgmManager::Instance())
        bgm->Switch(DefaultBgmName);
    CommonNavigatedPresenter::OnDidAppear();
}

engine::Task<void> GalleryPresenter::OnBack()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayBackEffect();
    co_await Application::Instance()->SwitchPresenterAsync(
        PresenterLocator(TitlePresenterName), RootTransitionType::Default, false);
}

void GalleryPresenter::OnSelectTab(int32_t index)
{
    // Choosing the tab already shown does nothing, not even a sound.
    if (index == int32_t(_model->CurrentTabType))
        return;
    IInterfaceSounds::Current().PlayOk2Effect();
    // Set before UpdateList, which is given the model and no index, so the new tab has to be in
    // there by then.
    _model->CurrentTabType = GalleryModel::GalleryTabType(index);
    _view->UpdateList(*_model, *_assetMap);
}

void GalleryPresenter::OnSelectDictionaryTab(int32_t index)
{
    // The cast gives null unless the words tab is current, so an event from another tab is
    // dropped. With 5 words, indexes 0 to 4 pass; the sign is tested first because -1 as size_t
    // would be a huge number.
    auto* words = dynamic_cast<GalleryDictionaryModel*>(&_model->CurrentGalleryListModel());
    if (!words || index < 0 || size_t(index) >= words->ContentModels().size())
        return;
    IInterfaceSounds::Current().PlayOk2Effect();
    _view->UpdateDictionaryContent(words->ContentModels()[size_t(index)], index);
}

engine::Task<void> GalleryPresenter::OnSelectImageListContent(int32_t index)
{
    auto self = shared_from_this();
    auto* images = dynamic_cast<GalleryImageListModel*>(&_model->CurrentGalleryListModel());
    if (!images || index < 0 || size_t(index) >= images->ContentModels.size())
        co_return;
    IInterfaceSounds::Current().PlayOk2Effect();
    LocatorParameters parameters;
    parameters.Add(
        ImageDetailDialogPresenter::ParameterKeys::GalleryImageContentModel, images->ContentModels[size_t(index)]);
    LocatorParameters result = co_await ShowDialogAsync<ImageDetailDialogPresenter>(std::move(parameters));
    // The dialog hands back its choice in the result: an id above zero leaves the gallery for that
    // story, while zero or below stays on the page.
    const auto storyId = result.Get<int32_t>(ImageDetailDialogPresenter::ParameterKeys::RedirectStoryId);
    if (storyId > 0)
        co_await Application::Instance()->SwitchPresenterAsync(
            StorySelectLocator(storyId), RootTransitionType::Default, false);
}

engine::Task<void> GalleryPresenter::OnSelectProfileCharacter(int32_t index)
{
    auto self = shared_from_this();
    auto* profiles = dynamic_cast<GalleryProfileListModel*>(&_model->CurrentGalleryListModel());
    if (!profiles || index < 0 || size_t(index) >= profiles->MasterCharacters.size())
        co_return;
    IInterfaceSounds::Current().PlayOk2Effect();
    LocatorParameters parameters;
    // Converted to a pointer to const first, so that is the type Add receives.
    parameters.Add(ProfileDialogPresenter::ParameterKeys::ProfileDialogModel,
        std::shared_ptr<const ProfileDialogModel>(
            std::make_shared<ProfileDialogModel>(profiles->MasterCharacters[size_t(index)])));
    // The result is ignored, as this dialog leads to no other page from here.
    co_await ShowDialogAsync<ProfileDialogPresenter>(std::move(parameters));
}

} // namespace ostrel
