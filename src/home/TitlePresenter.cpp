/*
 * Starts the game up and runs the title screen. LoadAsync brings in sound, master data and the
 * view; once the screen has appeared, OnDidAppearAsync obtains the token, then the save data, then
 * the next story's pictures, and shows either the tap-to-start screen or the menu. The handlers
 * are subscribed only after that loading, since several of them read the save data or _assetMap. A
 * tap by a player who has read nothing yet leads through the opening before the menu comes up.
 */
#include "home/TitlePresenter.h"

#include "home/HomeDestinations.h"
#include "home/StoryPlayLauncher.h"
#include "home/StorySelectPresenter.h"
#include "home/TicketGetDialogPresenter.h"

#include "savedata/AttributionUtil.h"
#include "savedata/NoServerRequiredSaveData.h"
#include "savedata/PlatformAuthenticatorManager.h"
#include "savedata/PushNotificationManager.h"
#include "savedata/SaveData.h"
#include "savedata/ServerRequiredSaveData.h"
#include "savedata/UserChapter.h"

#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/responses/AuthTokenResponse.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "story/MovieDialogPresenter.h"

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/UiTransitionPresenter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/services/PreferenceStore.h"
#include "engine/services/RewardedAdService.h"

#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

// Belongs to the process and not to a presenter, so a later title screen still knows that one was
// shown before.
bool onceVisited = false;

const MemoryDatabase& Database()
{
    // The data is loaded in LoadAsync; a lookup made before that throws here.
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    return *database;
}

std::shared_ptr<SaveData> CurrentSaveData()
{
    // The instance is set in OnDidAppearAsync, so code that needs it must run after that step.
    auto saveData = SaveData::Instance();
    if (!saveData)
        throw std::logic_error("no save data is current");
    return saveData;
}

const MasterStory& NextStory()
{
    // The id is asked for on each call, so a call after a story has been read gives the new next
    // story.
    return Database().MasterStoryTable().FindById(SaveData::NextReadStoryId());
}

// Null entries are skipped. A chapter without an entry throws, so callers can dereference the
// result without a test.
std::shared_ptr<UserChapter> UserChapterOf(const MasterStory& story)
{
    for (const auto& userChapter : CurrentSaveData()->UserChapters())
        if (userChapter && userChapter->ChapterId() == story.ChapterId())
            return userChapter;
    throw std::runtime_error("no user chapter for chapter " + std::to_string(story.ChapterId()));
}

std::shared_ptr<Application> App()
{
    auto application = Application::Instance();
    if (!application)
        throw std::logic_error("the application has not started");
    return application;
}

} // namespace

bool TitlePresenter::ShowsTapToStart(int32_t nextStoryId, bool nothingReadInItsChapter, bool visited)
{
    // Story 1 with nothing read shows it on every visit. Story 7 shows it on the first visit only,
    // and from the second on the menu comes at once.
    return (nextStoryId == 1 && nothingReadInItsChapter) || !visited;
}

bool TitlePresenter::OnceVisited()
{
    return onceVisited;
}

void TitlePresenter::ResetOnceVisited()
{
    // After this the next title screen shows tap-to-start again, whatever the next story is.
    onceVisited = false;
}

engine::Task<TransitionResult> TitlePresenter::LoadAsync(std::optional<ParameterMap>)
{
    // Keeps the presenter alive across the awaits below.
    auto self = shared_from_this();
    co_await BgmManager::InitializeAsync();
    co_await SeManager::InitializeAsync();
    co_await MasterManager::Instance().LoadAsync(MasterDataVersion);
    // The manager is asked for only after InitializeAsync; if there is none, the title goes on
    // without music.
    if (BgmManager* music = BgmManager::Instance())
        music->Switch(ThemeBgmName);
    PushNotificationManager::Initialize();
    _view = co_await InstantiateViewAsync<TitleView>();
    if (!_view)
        throw std::runtime_error("the title scene holds no title view");
    auto advertisements = engine::RewardedAdService::Current();
    // Prepares the service that the ticket recovery later loads its rewarded advertisements from.
    // Nothing here waits for it, hence the empty callback.
    advertisements->Initialize([] {});
    advertisements->SetRequestConfiguration({});
    co_return TransitionResult::Ok();
}

void TitlePresenter::OnDidAppear()
{
    RootPresenter::OnDidAppear();
    // This method returns void and cannot be awaited, so the long startup runs as a task of its
    // own.
    ExecuteTask([this] { return OnDidAppearAsync(); });
}

engine::Task<void> TitlePresenter::OnDidAppearAsync()
{
    auto self = shared_from_this();
    AttributionUtil::Initialize();
    // Must come before AuthTokenStep, which throws when the application holds no
    // ServerCommunicator, and before the choice of save data below.
    App()->SetServer(std::make_shared<ServerCommunicator>());
    std::string clientId = co_await PlatformAuthenticatorManager::Instance().LoadClientId();
    // Loaded before the token step, because a token found here spares the request to the server.
    co_await TokenLoader::Instance().LoadAsync(clientId);
    // Awaited before GetIdfa, so whatever it settles is in place when the identifier is read.
    co_await ConfirmForATT();
    TokenLoader::Instance().SetIdfa(co_await AttributionUtil::GetIdfa());
    App()->InitializeCrashReporter(clientId);
    // When this fails the startup ends: no save data is set, no handler is subscribed, and neither
    // the tap screen nor the menu is shown.
    if (!co_await ExecuteSingleLoadingTask(true, &TitlePresenter::AuthTokenStep))
        co_return;

    // The type of the server in place decides which kind of save data is created.
    if (std::dynamic_pointer_cast<ServerCommunicator>(App()->Server()))
        SaveData::SetInstance(co_await ServerRequiredSaveData::CreateInstanceAndLoad());
    else
        SaveData::SetInstance(co_await NoServerRequiredSaveData::CreateInstanceAndLoad());

    const MasterStory next = NextStory();
    _assetMap = std::make_shared<AssetMap>(App()->ResourceLoader(), true);
    Disposables().push_back(_assetMap);
    // This only names what is needed; the pictures are loaded by the await that follows, and
    // SetLastUnlockedStory uses the map afterwards.
    TitleView::RequireAssets(*_assetMap, next);
    co_await _assetMap->LoadAllRequestsAsync();
    const std::shared_ptr<UserChapter> userChapter = UserChapterOf(next);

    StartSubscribeEvents();
    _view->Initialize();
    if (ShowsTapToStart(next.Id(), userChapter->ReadStoryIds().empty(), onceVisited)) {
        // Not awaited, like the menu below, so the subscriptions that follow are made while it is
        // still running.
        _view->ShowWaitForTapAsync().Forget();
    } else {
        _view->SetLastUnlockedStory(next, *_assetMap);
        _view->ShowMenuAsync().Forget();
    }
    // Set only after the choice above has read it; any earlier, the first visit would count as a
    // repeated one.
    onceVisited = true;
    // Comes last because these handlers rely on the save data and on _assetMap, which the steps
    // above put in place.
    StartSubscribeDataRequireEvents();
}

// A token already held skips the request. A refused answer goes back as a transition result for
// the loading task, while a successful answer without a token throws.
engine::Task<TransitionResult> TitlePresenter::AuthTokenStep()
{
    if (!TokenLoader::Instance().Token().empty())
        co_return TransitionResult::Ok();
    auto server = std::dynamic_pointer_cast<ServerCommunicator>(App()->Server());
    if (!server)
        throw std::logic_error("the application holds no server communicator");
    AuthTokenResponse response = co_await server->Communicate(AuthTokenRequest());
    if (!response.IsSuccessful())
        co_return TransitionResult::FromResponse(&response);
    if (!response.AuthToken)
        throw std::runtime_error("the auth token answer carries no token");
    TokenLoader::Instance().StoreToken(*response.AuthToken);
    co_return TransitionResult::Ok();
}

void TitlePresenter::StartSubscribeEvents()
{
    SubscribeEventToTask(_view->SupportMenuEvent(), [this] { return OnSupportMenu(); });
    SubscribeEventToTask(_view->DeleteDataEvent(), [this] { OnDeleteDataAsync().Forget(); });
    SubscribeEventToTask(_view->StoryCheckEvent(), [] { return engine::Task<void>::CompletedTask(); });
    SubscribeEventToTask(_view->EnqueteEvent(), [this] { OnEnquete(); });
}

void TitlePresenter::StartSubscribeDataRequireEvents()
{
    SubscribeEventToTask(_view->TapEvent(), [this] { return OnTap(); });
    SubscribeEventToTask(_view->StoryContinueEvent(), [this] { return OnContinueStory(); });
    SubscribeEventToTask(_view->StorySelectEvent(), [this] { OnStorySelect(); });
    SubscribeEventToTask(_view->GalleryEvent(), [this] { return OnGallery(); });
    SubscribeEventToTask(_view->ConfigEvent(), [this] { return OnSetting(); });
    SubscribeEventToTask(_view->PlayMovieEvent(), [this] { return OnPlayMovie(); });
    SubscribeEventToTask(_view->RecoverTicketEvent(), [this] { return OnRecoverTicket(); });
    SubscribeEventToTask(_view->EnqueteReopenEvent(), [this] { return OnEnqueteReopen(); });
}

engine::Task<void> TitlePresenter::OnTap()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk1Effect();
    auto store = engine::PreferenceStore::Current();
    // A key that was never stored reads as 0, so the policy is shown on the first tap, and again
    // once OnDeleteDataAsync has emptied the preferences.
    if (store->GetInt(IsAgreedPrivacyPolicyKey, 0) == 0) {
        co_await HomeDestinations::Current().ShowPrivacyPolicyAsync();
        // Kept at once: an agreement lost to a crash would be asked again.
        store->SetInt(IsAgreedPrivacyPolicyKey, 1);
        store->Save();
    }
    // A copy and not a reference, because it is replaced after the opening.
    MasterStory next = NextStory();
    // The tap screen also appears on a first visit with later stories. Such a player fails this
    // test and goes straight to the menu.
    if (next.Id() == 1 && UserChapterOf(next)->ReadStoryIds().empty()) {
        // On false the handler returns before HideScreenTap, so the tap screen stays up.
        if (!co_await RunOpeningAsync())
            co_return;
        next = NextStory();
        // The story after the opening may be of another chapter, whose pictures are not loaded.
        TitleView::RequireAssets(*_assetMap, next);
        co_await _assetMap->LoadAllRequestsAsync();
    }
    // Set before the menu is shown, so the menu comes up with the story already in place.
    _view->SetLastUnlockedStory(next, *_assetMap);
    _view->HideScreenTap();
    _view->ShowMenuAsync().Forget();
}

// Plays the opening movie and story 1 and returns true when the menu may follow. False means that
// the story's assets could not be loaded.
engine::Task<bool> TitlePresenter::RunOpeningAsync()
{
    auto self = shared_from_this();
    // The opening has a map of its own, apart from _assetMap, which holds the title's pictures.
    auto assetMap = std::make_shared<AssetMap>(App()->ResourceLoader(), true);
    Disposables().push_back(assetMap);
    constexpr int32_t OpeningStoryId = 1;
    Story::RequireTextAsset(*assetMap, OpeningStoryId);
    // Given up: nothing to read, and the tap-to-start state stays for another try.
    // The step holds no owner of the map: the wrappers it passes through may copy and drop it
    // unevenly, and this frame keeps the map alive anyway.
    if (!co_await ExecuteSingleLoadingTask(true, [map = assetMap.get()] { return map->LoadAllRequestsAsync(); }))
        co_return false;
    StoryPlayLauncher::Reading reading;
    reading.story = Story::Load(*assetMap, OpeningStoryId);
    reading.masterStory = Database().MasterStoryTable().FindById(OpeningStoryId);
    // The reading shares ownership of the map, so the assets last as long as any copy of the
    // reading.
    reading.assetMap = assetMap;

    LocatorParameters parameters;
    // Not a coroutine itself: the reading must not live in a closure the dialog may drop.
    MovieDialogPresenter::PostLoadAsyncCallback beforeMovie
        = [self, reading] { return std::static_pointer_cast<TitlePresenter>(self)->PlayOpeningStory(reading); };
    parameters.Add(MovieDialogPresenter::ParameterKeys::PostLoadAsyncCallback, beforeMovie);
    // The story is handed to the movie dialog as a callback, and this await lasts until the dialog
    // has been left.
    co_await DialogPresenter::ShowModalAsync<MovieDialogPresenter>(std::move(parameters));
    // Takes away the blind that PlayOpeningStory put up.
    _view->SetActiveBlind(false);
    // Asks for the title's theme again, in case the opening left other music playing.
    if (BgmManager* music = BgmManager::Instance())
        music->Switch(ThemeBgmName);
    co_return true;
}

// The reading is taken by value, so this coroutine owns it however soon the callback is dropped.
engine::Task<void> TitlePresenter::PlayOpeningStory(StoryPlayLauncher::Reading reading)
{
    auto self = shared_from_this();
    // Put up before the story and not taken down here, so the title stays covered until
    // RunOpeningAsync has seen the dialog close.
    _view->SetActiveBlind(true);
    co_await StoryPlayLauncher::Current().PlayAsync(std::move(reading));
}

engine::Task<void> TitlePresenter::SwitchTo(PresenterLocator locator)
{
    co_await App()->SwitchPresenterAsync(std::move(locator), RootTransitionType::Default, false);
}

engine::Task<void> TitlePresenter::OnContinueStory()
{
    IInterfaceSounds::Current().PlayOk1Effect();
    const int32_t next = SaveData::NextReadStoryId();
    ParameterMap parameters;
    parameters[StorySelectPresenter::ParameterKeys::FocusStoryId] = next;
    // The same id goes under both keys; OnStorySelect passes only the focus and so requests no
    // automatic play.
    parameters[StorySelectPresenter::ParameterKeys::AutoPlayStoryId] = next;
    return SwitchTo(StorySelectPresenter::RootPresenterLocator(std::move(parameters)));
}

void TitlePresenter::OnStorySelect()
{
    IInterfaceSounds::Current().PlayOk1Effect();
    // The switch runs inside the transition, and the next story's id is read there and not at the
    // moment of the tap. The closure captures nothing, so it does not depend on this presenter.
    UiTransitionPresenter::TransitionAsync([]() -> engine::Task<void> {
        ParameterMap parameters;
        parameters[StorySelectPresenter::ParameterKeys::FocusStoryId] = SaveData::NextReadStoryId();
        co_await SwitchTo(StorySelectPresenter::RootPresenterLocator(std::move(parameters)));
    }).Forget();
}

engine::Task<void> TitlePresenter::OnGallery()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    return SwitchTo(HomeDestinations::Current().GalleryLocator());
}

engine::Task<void> TitlePresenter::OnSetting()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    return HomeDestinations::Current().ShowSystemSettingAsync();
}

engine::Task<void> TitlePresenter::OnSupportMenu()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    return SwitchTo(HomeDestinations::Current().SupportMenuLocator());
}

engine::Task<void> TitlePresenter::OnPlayMovie()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    co_await DialogPresenter::ShowModalAsync<MovieDialogPresenter>(LocatorParameters());
}

engine::Task<void> TitlePresenter::OnRecoverTicket()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    std::optional<int32_t> chapterId;
    // With an id of 0 or less there is no story to look up, so chapterId stays empty and the offer
    // is requested without a chapter.
    if (const int32_t next = SaveData::NextReadStoryId(); next > 0)
        chapterId = Database().MasterStoryTable().FindById(next).ChapterId();
    co_await TicketGetDialogPresenter::ShowModalAsync(chapterId);
}

engine::Task<void> TitlePresenter::OnEnqueteReopen()
{
    IInterfaceSounds::Current().PlayOk1Effect();
    return SwitchTo(HomeDestinations::Current().EnqueteLocator());
}

void TitlePresenter::OnEnquete()
{
    IInterfaceSounds::Current().PlayOk2Effect();
    // Goes to the same place as OnEnqueteReopen, but the task is let go, so the handler is
    // finished at once.
    SwitchTo(HomeDestinations::Current().EnqueteLocator()).Forget();
}

// Asks first, then wipes the stored state in order: preferences, token and client id, and at the
// end the save data.
engine::Task<void> TitlePresenter::OnDeleteDataAsync()
{
    auto self = shared_from_this();
    LocatorParameters question;
    question.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("確認"));
    question.Add(
        MessageDialogPresenter::ParameterKeys::Body, std::string("プレイデータを削除します。\nよろしいですか？"));
    LocatorParameters answer = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(question));
    // Nothing has been touched up to here, so canceling leaves the player's data as it was.
    if (answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled))
        co_return;
    auto store = engine::PreferenceStore::Current();
    // Removes the stored preferences as a whole, the agreement to the privacy policy among them.
    store->DeleteAll();
    store->Save();
    TokenLoader::Instance().ClearTokenAndClientId();
    // The id in memory goes too, so no later request speaks for the deleted player.
    co_await TokenLoader::Instance().LoadAsync(std::string());
    // Comes last, so the reload already finds the preferences and the token gone.
    co_await SaveData::Reload();
}

} // namespace ostrel
