/*
 * Runs a ticket recovery from the server's offer to the recorded gain, and drives the dialog in
 * which the player chooses. The static ShowModalAsync fetches the offer, opens the dialog, reads
 * the choice from its result parameters, asks for confirmation where the limit would be passed,
 * and hands over to the share or the advertisement branch. Both branches put up a loading dialog
 * tied to closeSignal and report success only after the save data call has done so. The instance
 * methods serve the dialog itself: they load its view and turn its events into one result.
 */
#include "home/TicketGetDialogPresenter.h"

#include "savedata/CurrentServer.h"
#include "savedata/SaveData.h"
#include "savedata/SocialShareManager.h"

#include "server/ServerCommunicator.h"
#include "server/TicketRecoveryType.h"
#include "server/requests/UserTicketRequest.h"
#include "server/responses/UserTicketResponse.h"

#include "sound/BgmManager.h"

#include "framework/Application.h"
#include "framework/BuildSettings.h"
#include "framework/DeferredAssetLoader.h"
#include "framework/IInterfaceSounds.h"
#include "framework/LoadingPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MiniLoadingPresenter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/assets/Texture2D.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/services/RewardedAdService.h"

#include <stdexcept>

namespace ostrel {
namespace {

using Outcome = std::pair<bool, TicketGetDialogResult>;

// The common answer of the ways out that gain nothing. It carries Canceled even when the player
// had chosen a share or an advertisement that then failed.
constexpr Outcome NoRecovery {false, TicketGetDialogResult::Canceled};

engine::Task<LocatorParameters> ShowMessage(std::string title, std::string body, bool hiddenCloseButton)
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::move(title));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    // The key is added only when the button is to be hidden; otherwise the parameters hold no such
    // entry.
    if (hiddenCloseButton)
        parameters.Add(MessageDialogPresenter::ParameterKeys::HiddenCloseButton, true);
    return DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

void OpenLoadingDialog(const std::shared_ptr<engine::Subject<engine::Unit>>& closeSignal)
{
    LocatorParameters parameters;
    parameters.Add(LoadingPresenter::ParameterKeys::CloseSubject, LoadingPresenter::CloseSubject(closeSignal));
    // Not awaited, because the caller is the one that fires closeSignal. Waiting here for the
    // dialog to close would leave each side waiting for the other.
    DialogPresenter::ShowModalAsync<LoadingPresenter>(std::move(parameters)).Forget();
}

const MemoryDatabase& Database()
{
    // Throws when the master data is not there yet, so callers get a reference they need not test.
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    return *database;
}

std::shared_ptr<SaveData> CurrentSaveData()
{
    auto saveData = SaveData::Instance();
    if (!saveData)
        throw std::logic_error("no save data is current");
    return saveData;
}

// The state of one showing, shared with the service's callbacks, which may come after the flow.
struct AdShowing {
    // Ends the wait in ShowRewardedAd. It is separate from result because an advertisement can
    // also end without a reward.
    bool finished = false;
    bool result = false;
    // Empty means there is no error to tell; any other value makes ShowRewardedAd show the error
    // message.
    std::string errCode;
};

// Puts the music's volume back however the wait ends.
class MutedMusic {
public:
    // Remembers the current rate before setting it to zero. Without a music manager _rate stays
    // empty and the destructor changes nothing.
    MutedMusic()
    {
        if (BgmManager* music = BgmManager::Instance()) {
            _rate = music->CurrentVolumeRate();
            music->SetCurrentVolumeRate(0.0f);
        }
    }
    ~MutedMusic()
    {
        // The manager is looked up again instead of being kept, as it may have come or gone during
        // the wait. One that was absent at the start has no remembered rate and is left alone.
        if (BgmManager* music = BgmManager::Instance(); music && _rate)
            music->SetCurrentVolumeRate(*_rate);
    }
    // A copy would put the volume back a second time, possibly while the wait is still running.
    MutedMusic(const MutedMusic&) = delete;
    MutedMusic& operator=(const MutedMusic&) = delete;

private:
    // Empty differs from 0.0: a rate of 0.0 was really read and is put back, an empty one is not.
    std::optional<float> _rate;
};

} // namespace

engine::Task<Outcome> TicketGetDialogPresenter::ShowModalAsync(std::optional<int32_t> chapterId)
{
    // The flag tells whether the loading task succeeded; without it the response is not used and
    // no dialog opens.
    auto [fetched, response] = co_await ExecuteSingleLoadingTask(
        false, [chapterId]() -> engine::Task<std::pair<TransitionResult, UserTicketResponse>> {
            auto server = CurrentServer();
            UserTicketResponse answer = co_await server->Communicate(UserTicketRequest(chapterId));
            // The first half lets the loading task judge the answer, the second carries the answer
            // itself out to the flow.
            co_return std::pair(TransitionResult::FromResponse(&answer), answer);
        });
    if (!fetched)
        co_return NoRecovery;

    // Held by the loading dialog too, which may fire it after the flow has let it go.
    auto closeSignal = std::make_shared<engine::Subject<engine::Unit>>();

    LocatorParameters parameters;
    // The dialog's LoadAsync reads the offer under this key and throws when it is missing.
    parameters.Add(ParameterKeys::ShowTicketRecoveryResponse, response);
    LocatorParameters result = co_await DialogPresenter::ShowModalAsync<TicketGetDialogPresenter>(parameters);
    // A dialog that ends without passing through SetResultAndClose leaves no result entry, which
    // counts as canceled.
    const TicketGetDialogResult chosen = result.Haskey(ParameterKeys::Result)
        ? result.Get<TicketGetDialogResult>(ParameterKeys::Result)
        : TicketGetDialogResult::Canceled;
    if (chosen == TicketGetDialogResult::Canceled)
        co_return NoRecovery;
    // A message that is present and not empty means no advertisement can be had now: the player
    // reads it and the flow ends. A share is not held up by it.
    if (chosen == TicketGetDialogResult::Advertisement && response.AdRecoveryUnavailableMessage
        && !response.AdRecoveryUnavailableMessage->empty()) {
        co_await ShowMessage(Texts::ConfirmTitle, *response.AdRecoveryUnavailableMessage, true);
        co_return NoRecovery;
    }
    if (!co_await ConfirmTicketRecover(chosen, response))
        co_return NoRecovery;
    // Canceled has already returned above, so a choice that is not Share is Advertisement here.
    if (chosen == TicketGetDialogResult::Share)
        co_return co_await ShareRecovery(closeSignal);
    co_return co_await AdvertisementRecovery(closeSignal);
}

engine::Task<Outcome> TicketGetDialogPresenter::ShareRecovery(
    std::shared_ptr<engine::Subject<engine::Unit>> closeSignal)
{
    OpenLoadingDialog(closeSignal);
    const MemoryDatabase& database = Database();
    const MasterStory* story = nullptr;
    // The story to be read next decides which chapter is shared. When its id is not in the table,
    // story is not dereferenced and chapter 1 is used.
    const int32_t chapterId
        = database.MasterStoryTable().TryFindById(SaveData::NextReadStoryId(), story) ? story->ChapterId() : 1;
    const MasterChapter& chapter = database.MasterChapterTable().FindById(chapterId);
    const std::string shareText = chapter.TicketShareText().value_or("");
    {
        // The block lets go of the loader and of this hold on the picture before the recording
        // starts.
        auto application = Application::Instance();
        DeferredAssetLoader<engine::Texture2D> loader(application->ResourceLoader());
        // For chapter 3 this asks for "Images/Chapter/Share/3".
        loader.RequireAsset("Images/Chapter/Share/" + std::to_string(chapterId));
        std::shared_ptr<const engine::Texture2D> texture = co_await loader.LoadRequiredAssetAsync();
        if (!texture)
            throw std::runtime_error("the share picture of chapter " + std::to_string(chapterId) + " is missing");
        SocialShareManager::ShareTextAndTexture(shareText, *texture);
    }
    bool recorded = co_await ExecuteSingleLoadingTask(
        false, [] { return CurrentSaveData()->RecoveryTicketCount(TicketRecoveryType::Share); });
    // The signal is fired on this way out too, as the loading dialog was opened without anyone
    // awaiting it.
    if (!recorded) {
        closeSignal->OnNext();
        co_return NoRecovery;
    }
    co_await ShowMessage(Texts::ShareDoneTitle, Texts::ShareDoneBody, true);
    // Fired only after the message has been left, so the loading dialog is not told to close
    // before then.
    closeSignal->OnNext();
    co_return Outcome {true, TicketGetDialogResult::Share};
}

engine::Task<Outcome> TicketGetDialogPresenter::AdvertisementRecovery(
    std::shared_ptr<engine::Subject<engine::Unit>> closeSignal)
{
    OpenLoadingDialog(closeSignal);
    // False covers a load error, a failed showing and an early close. ShowRewardedAd has already
    // told the player about the errors, so no message follows here.
    if (!co_await ShowRewardedAd()) {
        closeSignal->OnNext();
        co_return NoRecovery;
    }
    bool recorded = co_await ExecuteSingleLoadingTask(
        false, [] { return CurrentSaveData()->RecoveryTicketCount(TicketRecoveryType::Advertisement); });
    // Told only once the server has recorded what the advertisement earned.
    if (recorded)
        co_await ShowMessage(Texts::AdvertisementDoneTitle, Texts::AdvertisementDoneBody, false);
    // Both outcomes pass through here, so the loading dialog gets its signal whether or not the
    // recording succeeded.
    closeSignal->OnNext();
    co_return recorded ? Outcome {true, TicketGetDialogResult::Advertisement} : NoRecovery;
}

// The response is taken by value, so the coroutine keeps its own copy while the question is open.
engine::Task<bool> TicketGetDialogPresenter::ConfirmTicketRecover(
    TicketGetDialogResult result, UserTicketResponse response)
{
    const int32_t gain = result == TicketGetDialogResult::Share ? response.ShareGetTicketCount
        : result == TicketGetDialogResult::Advertisement        ? response.AdvertisementGetTicketCount
                                                                : 0;
    // With 4 tickets held, a gain of 1 makes 5 and passes unasked, while a gain of 2 makes 6 and
    // brings up the question.
    if (!NeedsLimitConfirmation(CurrentSaveData()->CurrentTicketCount(), gain))
        co_return true;
    LocatorParameters answer = co_await ShowMessage(Texts::ConfirmTitle, Texts::LimitBody, false);
    co_return !answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled);
}

// Turns the advertisement service's callbacks into something that can be awaited: they write into
// a shared AdShowing, and the coroutine waits until finished is set.
engine::Task<bool> TicketGetDialogPresenter::ShowRewardedAd()
{
    auto showing = std::make_shared<AdShowing>();
    engine::AdRequest request;
    request.keywords.push_back(AdvertisementKeyword);
    // The callbacks hold only this weak pointer. Once the flow has ended and dropped its state,
    // lock gives null and a late callback does nothing.
    std::weak_ptr<AdShowing> weak = showing;
    engine::RewardedAdService::Current()->Load(BuildSettings::Current()->Get("RewardedAdUnitId"), std::move(request),
        [weak](std::shared_ptr<engine::RewardedAd> ad, std::optional<engine::AdError> error) {
            auto state = weak.lock();
            if (!state)
                return;
            if (ad && !error) {
                engine::RewardedAd::ShowCallbacks callbacks;
                callbacks.onRewarded = [weak] {
                    if (auto state = weak.lock()) {
                        // Set before finished, so the reward is already in place when the wait
                        // sees the end.
                        state->result = true;
                        state->finished = true;
                    }
                };
                // Closed early: the wait ends with nothing earned and nothing to tell.
                callbacks.onClosedWithoutReward = [weak] {
                    if (auto state = weak.lock())
                        state->finished = true;
                };
                callbacks.onFailed = [weak](const engine::AdError& failure) {
                    if (auto state = weak.lock()) {
                        state->errCode = std::to_string(failure.code);
                        state->finished = true;
                    }
                };
                ad->Show(std::move(callbacks));
                return;
            }
            // With neither an advertisement nor an error there is no code to show. A word stands
            // in, since an empty errCode would be read as no error.
            state->errCode = error ? std::to_string(error->code) : "unknown";
            state->finished = true;
        });

    // The advertisement is already loading at this point. If its callbacks finish before the wait
    // begins, finished is simply true at the first check.
    std::shared_ptr<MiniLoadingPresenter> cover = co_await MiniLoadingPresenter::LoadAsync();
    std::exception_ptr failure;
    try {
        co_await cover->ShowAsync();
        {
            // The inner block ends the mute as soon as the showing is over, before the hiding of
            // the cover is awaited.
            MutedMusic muted;
            co_await engine::WaitUntil([showing] { return showing->finished; });
        }
        co_await cover->HideAsync();
    } catch (...) {
        // Kept and thrown again further down, so the cover is disposed of on the failing path as
        // well.
        failure = std::current_exception();
    }
    // After a failure HideAsync may not have run to its end, so the cover's modal state is ended
    // directly.
    if (failure)
        if (auto application = Application::Instance())
            application->EndModal(*cover);
    cover->Dispose();
    if (failure)
        std::rethrow_exception(failure);

    // The body text ends with an opening bracket, which is closed here: code 3 shows as "(3)".
    if (!showing->errCode.empty())
        co_await ShowMessage(
            Texts::ErrorTitle, std::string(Texts::AdvertisementErrorBody) + showing->errCode + ")", false);
    co_return showing->result;
}

engine::Task<void> TicketGetDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive while the view is loading.
    auto self = shared_from_this();
    if (!parameters || !parameters->Haskey(ParameterKeys::ShowTicketRecoveryResponse))
        throw std::invalid_argument("the ticket recovery dialog needs \"GetTicketRecoveryResponse\"");
    UserTicketResponse response = parameters->Get<UserTicketResponse>(ParameterKeys::ShowTicketRecoveryResponse);
    _view = co_await TicketGetDialogView::LoadAsync();
    _view->Initialize(response);
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->ShareEvent(), [this] { OnGetTicket(TicketGetDialogResult::Share); });
    SubscribeEventToTask(_view->AdvertisementEvent(), [this] { OnGetTicket(TicketGetDialogResult::Advertisement); });
}

void TicketGetDialogPresenter::OnBackKey()
{
    // The back key takes the same way as the close event, so it also leaves Canceled as the
    // result.
    ExecuteTask([this] { OnClose(); });
}

void TicketGetDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    SetResultAndClose(TicketGetDialogResult::Canceled);
}

void TicketGetDialogPresenter::OnGetTicket(TicketGetDialogResult result)
{
    IInterfaceSounds::Current().PlayOk1Effect();
    SetResultAndClose(result);
}

void TicketGetDialogPresenter::SetResultAndClose(TicketGetDialogResult result)
{
    // The first choice stands; a later event while the dialog closes changes nothing.
    if (_closing)
        return;
    // Set before the signal below, so an event raised by the closing itself is already turned
    // away.
    _closing = true;
    // Stored before the signal, because ShowModalAsync reads it once the dialog has been left.
    ResultParameters.Add(ParameterKeys::Result, result);
    _closeSubject.OnNext();
}

} // namespace ostrel
