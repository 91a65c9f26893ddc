/*
 * Loads the story select page, reacts to its view's events and runs readings from the ticket
 * question through to the refreshed list. A chosen story passes TicketConfirmAndConsumeAsync and
 * then PlayStoryAsync, which calls itself for the following story when the reader goes on. The
 * model holds the selection and the view is redrawn from it, so handlers change the model before
 * they refresh. Methods that touch members after an await hold a shared pointer to the presenter,
 * so it outlives the wait.
 */
#include "home/StorySelectPresenter.h"

#include "home/HomeDestinations.h"
#include "home/StoryPlayLauncher.h"
#include "home/TicketGetDialogPresenter.h"
#include "home/TitlePresenter.h"

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include "sound/BgmManager.h"

#include "framework/Application.h"
#include "framework/CommonRootPresenter.h"
#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/async/FrameAwaitables.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel {
namespace {

const MemoryDatabase& Database()
{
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

std::vector<MasterChapter> AllChapters()
{
    std::vector<MasterChapter> chapters;
    for (const MasterChapter& chapter : Database().MasterChapterTable().All())
        chapters.push_back(chapter);
    return chapters;
}

void SwitchMusic(const char* name)
{
    if (BgmManager* music = BgmManager::Instance())
        music->Switch(name);
}

// True when the dialog was closed by its close button or the back key.
engine::Task<bool> AskAsync(LocatorParameters parameters)
{
    LocatorParameters answer = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    co_return answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled);
}

} // namespace

std::string StorySelectPresenter::ConfirmationBody(std::string_view storyTitle, bool ticketDue)
{
    return "『" + std::string(storyTitle) + "』を読みます\nよろしいですか？\n\n"
        + (ticketDue ? Texts::TicketSpentNote : Texts::TicketKeptNote);
}

bool StorySelectPresenter::TicketDue(const MasterStory& story)
{
    // A ticket already spent on this story makes it free to read again. The save data is consulted
    // only for stories that require a ticket.
    return story.TicketRequired() && !CurrentSaveData()->CheckConsumedTicket(story.ChapterId(), story.Id());
}

PresenterLocator StorySelectPresenter::RootPresenterLocator(ParameterMap parameters)
{
    return CommonRootPresenter::GetLocator<StorySelectPresenter>(std::move(parameters));
}

engine::Task<TransitionResult> StorySelectPresenter::LoadAsync(
    std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view)
{
    auto self = shared_from_this();
    const ParameterMap given = parameters.value_or(ParameterMap {});
    std::optional<int32_t> focusStoryId;
    if (int32_t focus = 0; TryGetParameter(given, ParameterKeys::FocusStoryId, focus))
        focusStoryId = focus;
    // The model comes before the assets because RequireAssets takes it as input, and the assets
    // are loaded before Initialize hands them to the view.
    _model = std::make_unique<StorySelectModel>(AllChapters(), focusStoryId);

    _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(_assetMap);
    StorySelectView::RequireAssets(*_assetMap, *_model);
    co_await _assetMap->LoadAllRequestsAsync();

    // A view passed in is used if it has the right type; otherwise one is loaded.
    if (auto* given = dynamic_cast<StorySelectView*>(view))
        _view = given;
    else
        _view = co_await StorySelectView::LoadAsync();
    _view->Initialize(*_model, *_assetMap);
    SubscribeViewEvents();

    // A blind with no reading to lift it would cover the list for good.
    if (TryGetParameter(given, ParameterKeys::AutoPlayStoryId, _autoPlayStoryId) && _autoPlayStoryId > 0)
        _view->SetActiveBlind(true);
    co_return TransitionResult::Ok();
}

void StorySelectPresenter::SubscribeViewEvents()
{
    SubscribeEventToTask(_view->BackEvent(), [this] { return OnBack(); });
    SubscribeEventToTask(_view->TicketEvent(), [this] { return OnClickTicketEvent(false); });
    SubscribeEventToTask(_view->FullOpenEvent(), [this] { return OnClickFullOpenAsync(); });
    SubscribeEventToTask(_view->SelectCharacterCellEvent(), [this](int32_t id) { OnClickSelectCharacterEvent(id); });
    SubscribeEventToTask(_view->SelectStoryEvent(), [this](int32_t id) { return OnSelectStoryAsync(id); });
    SubscribeEventToTask(_view->SelectSubChapterEvent(), [this](int32_t index) { OnSelectSubChapter(index); });
    SubscribeEventToTask(_view->ProfileEvent(), [this] { return OnProfile(); });
}

void StorySelectPresenter::OnDidAppear()
{
    SwitchMusic(DefaultBgmName);
    if (_autoPlayStoryId > 0)
        ExecuteTaskLater([this] { return AutoPlayAsync(); });
    CommonNavigatedPresenter::OnDidAppear();
}

engine::Task<void> StorySelectPresenter::AutoPlayAsync()
{
    auto self = shared_from_this();
    const MasterStory story = Database().MasterStoryTable().FindById(_autoPlayStoryId);
    // The question appears only when a ticket is due, so a free story starts at once. On refusal
    // PlayStoryAsync never runs, and with it the clean-up that would lift the blind set in
    // LoadAsync, so it is lifted here.
    if (!co_await TicketConfirmAndConsumeAsync(_autoPlayStoryId, TicketDue(story))) {
        _view->SetActiveBlind(false);
        co_return;
    }
    co_await PlayStoryAsync(_autoPlayStoryId, false);
}

engine::Task<void> StorySelectPresenter::OnBack()
{
    IInterfaceSounds::Current().PlayBackEffect();
    co_await Application::Instance()->SwitchPresenterAsync<TitlePresenter>(RootTransitionType::Default, false);
}

void StorySelectPresenter::OnClickSelectCharacterEvent(int32_t chapterId)
{
    if (chapterId == _model->SelectingChapterId())
        return;
    IInterfaceSounds::Current().PlayOk2Effect();
    // The old tab is deselected first, while the model still knows its id. RefreshContents then
    // reads the selection from the model, so the new id must be stored before it.
    _view->SetCharacterCellSelected(_model->SelectingChapterId(), false);
    _model->SetSelectingChapterId(chapterId);
    RefreshContents(-1);
    _view->SetCharacterCellSelected(chapterId, true);
}

void StorySelectPresenter::RefreshContents(int32_t focusStoryId)
{
    _view->UpdateContents(*_model->SelectingChapterModel(), _model->ChapterModels(), *_assetMap, focusStoryId);
}

void StorySelectPresenter::OnSelectSubChapter(int32_t index)
{
    IInterfaceSounds::Current().PlayOk2Effect();
    _view->ScrollStoryListToSubChapter(*_model->SelectingChapterModel(), index);
}

engine::Task<void> StorySelectPresenter::OnProfile()
{
    auto self = shared_from_this();
    const int32_t characterId = _model->SelectingChapterModel()->MasterChapter().CharacterId();
    const MasterCharacter* character = nullptr;
    // Without a character record the tap ends here, before the sound.
    if (!Database().MasterCharacterTable().TryFindById(characterId, character))
        co_return;
    IInterfaceSounds::Current().PlayOk2Effect();
    co_await HomeDestinations::Current().ShowProfileAsync(characterId);
}

engine::Task<void> StorySelectPresenter::OnClickTicketEvent(bool ignoreSe)
{
    auto self = shared_from_this();
    // The refill path in TicketConfirmAndConsumeAsync passes true, so no sound is played here on
    // that route.
    if (!ignoreSe)
        IInterfaceSounds::Current().PlayOk2Effect();
    co_await TicketGetDialogPresenter::ShowModalAsync(_model->SelectingChapterId());
}

engine::Task<void> StorySelectPresenter::OnClickFullOpenAsync()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    std::vector<MasterStory> stories;
    // Stories are copied out first, so no iteration over the table is held open across the awaits
    // below.
    for (const MasterStory& story : Database().MasterStoryTable().All())
        stories.push_back(story);
    for (const MasterStory& story : stories)
        co_await CurrentSaveData()->UnlockStory(story.ChapterId(), story.Id());
    CurrentSaveData()->Save();
    // Rebuilding picks up the unlocked stories. With no focus story the selection returns to the
    // first chapter, whichever was open before.
    _model = std::make_unique<StorySelectModel>(AllChapters(), std::nullopt);
    RefreshContents(-1);
}

engine::Task<void> StorySelectPresenter::OnSelectStoryAsync(int32_t storyId)
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    // A chosen story is confirmed even when it costs nothing; the dialog's note then says that the
    // ticket is kept.
    if (co_await TicketConfirmAndConsumeAsync(storyId, true))
        co_await PlayStoryAsync(storyId, false);
}

engine::Task<bool> StorySelectPresenter::TicketConfirmAndConsumeAsync(int32_t storyId, bool shouldConfirm)
{
    auto self = shared_from_this();
    const MasterStory story = Database().MasterStoryTable().FindById(storyId);
    // Worked out once, so the note in the dialog and the spending below agree.
    const bool due = TicketDue(story);
    if (shouldConfirm) {
        LocatorParameters confirmation;
        confirmation.Add(MessageDialogPresenter::ParameterKeys::Title, std::string(Texts::ConfirmTitle));
        confirmation.Add(
            MessageDialogPresenter::ParameterKeys::Body, ConfirmationBody(story.Title().value_or(""), due));
        confirmation.Add(MessageDialogPresenter::ParameterKeys::PositiveSe1, true);
        // AskAsync gives true for a cancelled dialog, so true means the reader declined.
        if (co_await AskAsync(std::move(confirmation)))
            co_return false;
    }
    if (!due)
        co_return true;
    auto saveData = CurrentSaveData();
    if (saveData->HasTicket()) {
        if (co_await saveData->ConsumeTicket(story.ChapterId(), story.Id())) {
            // Saved before the reading starts, so the spent ticket is on record even if the
            // reading fails afterwards.
            saveData->Save();
            co_return true;
        }
        LocatorParameters failure;
        failure.Add(MessageDialogPresenter::ParameterKeys::Title, std::string(Texts::ConsumeFailedTitle));
        failure.Add(MessageDialogPresenter::ParameterKeys::Body, std::string(Texts::ConsumeFailedBody));
        // The answer is ignored, since the story stays unread either way.
        co_await AskAsync(std::move(failure));
        co_return false;
    }
    LocatorParameters refill;
    refill.Add(MessageDialogPresenter::ParameterKeys::Title, std::string(Texts::ConfirmTitle));
    refill.Add(MessageDialogPresenter::ParameterKeys::Body, std::string(Texts::RefillBody));
    refill.Add(MessageDialogPresenter::ParameterKeys::OkButtonText, std::string(Texts::RefillOkButton));
    refill.Add(MessageDialogPresenter::ParameterKeys::CloseButtonText, std::string(Texts::RefillCloseButton));
    if (co_await AskAsync(std::move(refill)))
        co_return false;
    // Returns false even if the dialog brought a ticket: the refill does not resume the reading,
    // and the story has to be chosen again.
    co_await OnClickTicketEvent(true);
    co_return false;
}

engine::Task<void> StorySelectPresenter::PlayStoryAsync(int32_t storyId, bool proceedNext)
{
    auto self = shared_from_this();
    // Each reading has its own asset map, apart from the page's, so its assets can go when it
    // ends. Listing it in Disposables leaves it with the presenter's other disposables until
    // cleanUp takes it out.
    auto assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(assetMap);
    Story::RequireTextAsset(*assetMap, storyId);
    const MasterStory story = Database().MasterStoryTable().FindById(storyId);
    // The list is refreshed around the story that follows, if there is one: story 10 with unlock
    // id 11 focuses 11, and with unlock id 0 it focuses 10.
    const int32_t focusStoryId = story.UnlockStoryId() > 0 ? story.UnlockStoryId() : storyId;

    // Whatever ends this level, its reading's assets go and the list shows the progress made.
    auto cleanUp = [this, assetMap, focusStoryId] {
        // Taken off the list before it is disposed, so Disposables is not left holding a disposed
        // map. This is a plain function because the catch block below calls it, and a coroutine
        // cannot await inside a handler.
        std::erase(Disposables(), assetMap);
        assetMap->Dispose();
        if (_view) {
            RefreshContents(focusStoryId);
            _view->SetActiveBlind(false);
        }
    };
    try {
        co_await engine::NextFrame();
        // Given up: there is nothing to read, and nothing to report either.
        // The step holds no owner of the map: this frame keeps it alive.
        if (!co_await ExecuteSingleLoadingTask(true, [map = assetMap.get()] { return map->LoadAllRequestsAsync(); })) {
            cleanUp();
            co_return;
        }
        StoryPlayLauncher::Reading reading;
        reading.story = Story::Load(*assetMap, storyId);
        reading.masterStory = story;
        reading.proceedNext = proceedNext;
        reading.canProceedNext = story.UnlockStoryId() > 0;
        reading.assetMap = assetMap;
        reading.withTransition = true;
        // The launcher may run this later, so it holds the presenter through self. The blind it
        // puts up is lowered again by cleanUp.
        reading.prevLoadAction = [this, self] {
            if (_view)
                _view->SetActiveBlind(true);
        };
        LocatorParameters result = co_await StoryPlayLauncher::Current().PlayAsync(std::move(reading));

        // Read after the player has closed, so the chapter models take the current records before
        // cleanUp redraws the list from them. A record whose chapter has no model ends the reading
        // with an error.
        for (const auto& userChapter : CurrentSaveData()->UserChapters()) {
            auto chapter = _model->FindChapterModel(userChapter->ChapterId());
            if (!chapter)
                throw std::runtime_error("the save data's chapter " + std::to_string(userChapter->ChapterId())
                    + " is not in the story select");
            chapter->Update(userChapter);
        }
        // Going on skips the confirmation, but a ticket that is due is still spent, and the refill
        // dialog can still appear. Without going on, the list's music returns.
        if (!result.Get<bool>(StoryPlayLauncher::ParameterKeys::ProceedNext)) {
            SwitchMusic(DefaultBgmName);
        } else if (co_await TicketConfirmAndConsumeAsync(story.UnlockStoryId(), false)) {
            // This level waits for the chained one, so its assets stay loaded until the whole
            // chain has ended. Clean-up runs innermost first: after 10, 11 and 12, the level of
            // story 12 finishes before that of 10. An exception passes through each level's
            // handler on its way out.
            co_await PlayStoryAsync(story.UnlockStoryId(), true);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

} // namespace ostrel
