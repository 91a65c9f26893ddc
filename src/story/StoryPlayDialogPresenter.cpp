#include "story/StoryPlayDialogPresenter.h"

#include "story/StoryDestinations.h"
#include "story/StoryLogDialogPresenter.h"
#include "story/StoryTitleAnimationDialogPresenter.h"
#include "story/TimelineView.h"

#include "savedata/AttributionUtil.h"
#include "savedata/SaveData.h"
#include "savedata/SocialShareManager.h"
#include "savedata/UserChapter.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "server/TicketRecoveryType.h"

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/TamberLogger.h"
#include "framework/UiTransitionPresenter.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/core/Camera.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ApplicationInfo.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

namespace ostrel {
namespace {

bool IsEmpty(const std::optional<std::string>& cell)
{
    return !cell || cell->empty();
}

bool IsEffect(const Paragraph& paragraph, std::string_view keyword)
{
    return paragraph.Effect1 && *paragraph.Effect1 == keyword;
}

void TrackMilestone(int32_t storyId)
{
    if (storyId == 1)
        AttributionUtil::TrackFinishTutorial();
    else if (storyId == 103)
        AttributionUtil::TrackFinishStory3();
    else if (storyId == StoryPlayDialogPresenter::RouteStoryId)
        AttributionUtil::TrackFinishChapter1();
}

void PlayOk2()
{
    IInterfaceSounds::Current().PlayOk2Effect();
}

} // namespace

std::filesystem::path StoryPlayDialogPresenter::SharedFilePath()
{
    return engine::ApplicationInfo::Current()->PersistentDataPath() / SharedFileName;
}

int32_t StoryPlayDialogPresenter::ReadSeconds(const engine::LocalDateTime& from, const engine::LocalDateTime& now)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now.Instant() - from.Instant()).count();
    return static_cast<int32_t>(std::clamp<int64_t>(elapsed, 0, std::numeric_limits<int32_t>::max()));
}

// Loading and the start.

engine::Task<void> StoryPlayDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    auto self = shared_from_this();
    _parameters = parameters ? std::move(*parameters) : LocatorParameters();
    _model = _parameters.Get<std::shared_ptr<StoryPlayDialogModel>>(ParameterKeys::StoryPlayDialogModel);
    if (!_model)
        throw std::invalid_argument("the story player was opened without a reading");
    _model->Setting->PauseFirstFlame = true;
    _assetMap = _parameters.Get<std::shared_ptr<AssetMap>>(ParameterKeys::AssetMap);
    if (!_assetMap) {
        _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
        Disposables().push_back(_assetMap);
    }
    StoryPlayDialogView::RequireAssets(*_assetMap, *_model);
    co_await _assetMap->LoadAllRequestsAsync();
    _view = co_await StoryPlayDialogView::LoadAsync();
    _view->Initialize(*_assetMap);

    SubscribeEventToTask(_view->MenuShareButtonEvent(), [this] { return OnShare(); });
    SubscribeEventToTask(_view->MenuSkipButtonEvent(), [this] { return OnSkip(); });
    SubscribeEventToTask(_view->MenuPointerDownEvent(), [this] { OnMenu(); });
    SubscribeEventToTask(_view->MenuLogButtonEvent(), [this] { return OnLog(); });
    SubscribeEventToTask(_view->AutoButtonEvent(), [this] { OnSwitchAuto(); });
    SubscribeEventToTask(_view->MenuHideUiButtonEvent(), [this] { OnHideUi(); });
    SubscribeEventToTask(_view->MenuSettingButtonEvent(), [this] { return OnOpenSetting(); });
    SubscribeEventToTask(
        _view->SelectTalkSelectionEvent(), [this](int32_t index) { return OnSelectTalkSelection(index); });
    SubscribeEventToTask(_view->BackEvent(), [] {});
    Disposables().push_back(_view->TapScreenEvent().Subscribe([this] { ++_tapCount; }));
    _view->SetActiveUi(false);
    _view->GetNode().SetActive(true);
}

void StoryPlayDialogPresenter::OnDidAppear()
{
    DialogPresenter::OnDidAppear();
    _model->Setting->PauseFirstFlame = false;
    const std::shared_ptr<SaveData> saveData = SaveData::Instance();
    saveData->SetNextReadStoryId(_model->MasterStory.Id());
    saveData->Save();
    StartPlayParagraph().Forget();
}

void StoryPlayDialogPresenter::Dispose()
{
    _lifetime.Cancel();
    _paragraphCancellationTokenSource.Cancel();
    HideStill(false);
    DialogPresenter::Dispose();
}

engine::Task<void> StoryPlayDialogPresenter::StartPlayParagraph()
{
    auto self = shared_from_this();
    _model->ReadFrom = engine::Clock::Current()->LocalNow();
    if (_parameters.Get<bool>(ParameterKeys::ProceedNext)) {
        _model->Setting->NoticeTitle = _model->MasterStory.Title().value_or("");
    } else {
        if (BgmManager* music = BgmManager::Instance())
            music->Pause();
        co_await PlayTitleAnimation();
    }
    if (!_view || _lifetime.IsCancellationRequested())
        co_return;
    _view->SetActiveUi(true);
    ProceedParagraph();
    co_await engine::NextFrame(_lifetime.Token());
}

engine::Task<void> StoryPlayDialogPresenter::PlayTitleAnimation()
{
    LocatorParameters parameters;
    parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::Story, _model->MasterStory);
    parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::SubChapter, _model->MasterSubChapter);
    parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::StartOrFinish, true);
    co_await DialogPresenter::ShowModalAsync<StoryTitleAnimationDialogPresenter>(std::move(parameters));
}

// The paragraph loop.

void StoryPlayDialogPresenter::ProceedParagraph()
{
    if (_finishing || IsDisposed())
        return;
    AdvanceIndex();
    ShowParagraphAsync().Forget();
}

void StoryPlayDialogPresenter::AdvanceIndex()
{
    std::vector<Paragraph>& paragraphs = _model->Story.Paragraphs;
    const int32_t index = _model->CurrentStoryMasterIndex;
    if (index > 0 && index < static_cast<int32_t>(paragraphs.size()))
        paragraphs[static_cast<size_t>(index)].ApplyPrevParagraph(paragraphs[static_cast<size_t>(index) - 1]);
    ++_model->CurrentStoryMasterIndex;
    _paragraphCancellationTokenSource.Cancel();
    _paragraphCancellationTokenSource = engine::CancellationTokenSource::CreateLinked(_lifetime.Token());
}

bool StoryPlayDialogPresenter::IsLeftOutByCondition(const Paragraph& paragraph) const
{
    if (paragraph.TalkSelectionGroupId <= 0 || paragraph.ConditionTalkSelectionNum <= 0)
        return false;
    const std::optional<MasterTalkSelection> chosen = _model->GetSelectedTalkSelection(paragraph.TalkSelectionGroupId);
    return !chosen || chosen->SelectionNum() != paragraph.ConditionTalkSelectionNum;
}

void StoryPlayDialogPresenter::ModifyLoopSe(
    const std::optional<std::string>& prevAssetCode, const std::optional<std::string>& currentAssetCode)
{
    if (!IsEmpty(prevAssetCode) && prevAssetCode != currentAssetCode)
        SeManager::StopLoopSe(*prevAssetCode);
}

engine::Task<void> StoryPlayDialogPresenter::ShowParagraphAsync()
{
    auto self = shared_from_this();
    const std::vector<Paragraph>& paragraphs = _model->Story.Paragraphs;
    // Paragraphs of options not taken are passed in a loop, all in this frame.
    while (true) {
        if (_model->Finished()) {
            co_await Finish(false);
            co_return;
        }
        const auto index = static_cast<size_t>(_model->CurrentStoryMasterIndex);
        if (index > 0)
            ModifyLoopSe(paragraphs[index - 1].Se, paragraphs[index].Se);
        if (!IsLeftOutByCondition(paragraphs[index]))
            break;
        AdvanceIndex();
    }
    // A copy: later paragraphs fill the stored one's empty cells.
    const Paragraph paragraph = paragraphs[static_cast<size_t>(_model->CurrentStoryMasterIndex)];
    const engine::CancellationToken token = _paragraphCancellationTokenSource.Token();
    const std::shared_ptr<StoryPlaySetting> setting = _model->Setting;
    int64_t tapsBefore = 0;
    try {
        co_await ApplyPresenterEffect(paragraph);
        tapsBefore = _tapCount;
        co_await _view->ShowParagraphAsync(paragraph, setting, token, _assetMap);
        // The tap that brings the UI back stays with the UI, also when it ended the display.
        if (setting->UiHidden || (_uiRestoreTap > tapsBefore && _uiRestoreTap == _tapCount)) {
            // Named: a closure made inside the awaited expression is destroyed twice by g++ 12.
            auto shown = [setting] { return !setting->UiHidden; };
            co_await engine::WaitUntil(shown, token);
            co_await _view->TapScreenEvent().FirstAsync(token);
        }
    } catch (const engine::OperationCanceledException&) {
        co_return;
    } catch (const std::exception& error) {
        if (token.IsCancellationRequested())
            co_return;
        // One broken paragraph does not end the reading.
        TamberLogger::LogError("story " + std::to_string(_model->MasterStory.Id()) + ", paragraph "
            + std::to_string(_model->CurrentStoryMasterIndex) + ": " + error.what());
    }
    if (token.IsCancellationRequested())
        co_return;
    if (IsEffect(paragraph, NameSettingDialogEffect))
        co_await StoryDestinations::Current().ShowNameSettingAsync();
    if (token.IsCancellationRequested())
        co_return;
    if (paragraph.TalkSelectionGroupId > 0 && paragraph.ConditionTalkSelectionNum == 0) {
        // Waits for an unfreeze rather than losing the choice, and with it the story.
        const int32_t groupId = paragraph.TalkSelectionGroupId;
        ExecuteTaskLater([this, groupId] { return ShowSelectionAsync(groupId); });
        co_return;
    }
    ProceedParagraph();
}

// Stills, timelines.

engine::Task<void> StoryPlayDialogPresenter::ApplyPresenterEffect(const Paragraph& paragraph)
{
    const std::string value = paragraph.Effect1Value.value_or("");
    const bool waitForTapToo = IsEmpty(paragraph.Message);
    if (IsEffect(paragraph, StillInEffect)) {
        if (!IsEmpty(paragraph.Bgm))
            if (BgmManager* music = BgmManager::Instance())
                music->Switch(*paragraph.Bgm);
        auto still = [this, value] { return ShowStillAsync(value); };
        co_await ExecuteTaskInternal(still);
    } else if (IsEffect(paragraph, StillOutEffect)) {
        HideStill(false);
    } else if (IsEffect(paragraph, ShowTimelineEffect)) {
        co_await ShowTimelineAsync(value, waitForTapToo);
    } else if (IsEffect(paragraph, ResumeAndWaitForTimelineEffect)) {
        co_await ResumeAndWaitForTimeline(waitForTapToo);
    } else if (IsEffect(paragraph, HideTimelineEffect)) {
        HideTimeline();
    }
}

engine::Task<void> StoryPlayDialogPresenter::ShowStillAsync(std::string sceneName)
{
    auto self = shared_from_this();
    // One still at a time: a new one replaces the one on screen.
    HideStill(false);
    engine::SceneManager& scenes = engine::SceneManager::Current();
    if (!scenes.HasScene(sceneName)) {
        TamberLogger::LogError("no still scene is named \"" + sceneName + "\"");
        co_return;
    }
    _view->SetActiveUi(false);
    _view->SetActiveStillRaycastTarget(true);
    std::shared_ptr<engine::Scene> loaded;
    auto subscription = scenes.SceneLoaded().Subscribe([&loaded, &sceneName](const engine::SceneLoadedEvent& event) {
        if (!loaded && event.scene && event.scene->Name() == sceneName)
            loaded = event.scene;
    });
    co_await scenes.LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    subscription->Dispose();
    if (!_view || _lifetime.IsCancellationRequested()) {
        if (loaded)
            scenes.UnloadSceneAsync(loaded).Forget();
        co_return;
    }
    _currentStillScene = loaded;
    scenes.SetActiveScene(*loaded);

    engine::Node* cameraNode = nullptr;
    for (engine::Node* root : loaded->RootNodes())
        if (root->Name() == StillCameraName) {
            cameraNode = root;
            break;
        }
    engine::ObjectPtr<engine::PlayableDirector> director
        = cameraNode ? cameraNode->GetComponentInChildren<engine::PlayableDirector>(true) : nullptr;
    if (!cameraNode || !cameraNode->GetComponent<engine::Camera>() || !director) {
        TamberLogger::LogError("the still scene \"" + sceneName + "\" lacks its camera or its director");
        HideStill(false);
        _view->SetActiveStillRaycastTarget(false);
        _view->SetActiveUi(true);
        co_return;
    }
    director->Stop();
    const engine::Screen& screen = engine::Screen::Current();
    _currentStillRenderTexture = std::make_shared<engine::RenderTexture>(screen.Width() * 2, screen.Height() * 2);
    _view->ShowStill(_currentStillRenderTexture);
    director->Play();

    const engine::Time& time = engine::FrameLoop::Current().GetTime();
    const double until = time.TimeSinceStart() + StillWaitLimitMilliSec / 1000.0;
    auto playedOrLimit = [director, &time, until] {
        return !director || director->Time() >= director->Duration() || time.TimeSinceStart() >= until;
    };
    co_await engine::WaitUntil(playedOrLimit, _lifetime.Token());
    co_await _view->StillClickEvent().FirstAsync(_lifetime.Token());
    _view->SetActiveStillRaycastTarget(false);
    _view->SetActiveUi(true);
}

void StoryPlayDialogPresenter::HideStill(bool withBlind)
{
    if (!_currentStillScene)
        return;
    if (_view) {
        _view->SetActiveBlind(withBlind);
        _view->HideStill();
    }
    std::shared_ptr<engine::Scene> scene = std::move(_currentStillScene);
    _currentStillScene.reset();
    _currentStillRenderTexture.reset();
    if (scene->IsLoaded())
        engine::SceneManager::Current().UnloadSceneAsync(std::move(scene)).Forget();
}

engine::Task<void> StoryPlayDialogPresenter::ShowTimelineAsync(std::string path, bool waitForTapToo)
{
    auto self = shared_from_this();
    _view->SetAutoAndMenuButton(false);
    SetAutoMode(false);
    _view->SetActiveUi(false);
    _view->GetStoryPlayView()->InitializeTextUI();
    TimelineView& timeline = *_view->GetTimelineView();
    timeline.LoadTimeline(path, *_assetMap);
    co_await timeline.StoppedObservable().FirstAsync(_lifetime.Token());
    if (waitForTapToo)
        co_await _view->GetTimelineView()->WaitForTap();
    _view->SetActiveUi(true);
}

engine::Task<void> StoryPlayDialogPresenter::ResumeAndWaitForTimeline(bool waitForTapToo)
{
    auto self = shared_from_this();
    _view->SetActiveUi(false);
    _view->GetStoryPlayView()->InitializeTextUI();
    TimelineView& timeline = *_view->GetTimelineView();
    timeline.Resume();
    co_await timeline.StoppedObservable().FirstAsync(_lifetime.Token());
    if (waitForTapToo)
        co_await _view->GetTimelineView()->WaitForTap();
    _view->SetActiveUi(true);
}

void StoryPlayDialogPresenter::HideTimeline()
{
    _view->GetTimelineView()->DestroyCurrentGo();
    _view->SetAutoAndMenuButton(true);
    _view->SetActiveUi(true);
}

// The menu.

void StoryPlayDialogPresenter::SetMenuMode(bool isOpen)
{
    _model->MenuOpened = isOpen;
    _view->SetIsOpen(isOpen);
}

void StoryPlayDialogPresenter::SetAutoMode(bool isAuto)
{
    _model->Setting->IsAuto = isAuto;
    _view->SetIsAuto(isAuto);
    if (isAuto)
        _model->IsAuto = true;
    SetMenuMode(false);
}

void StoryPlayDialogPresenter::OnMenu()
{
    if (_finishing || _model->Setting->IsAuto || _model->Setting->UiHidden)
        return;
    PlayOk2();
    SetMenuMode(!_model->MenuOpened);
}

void StoryPlayDialogPresenter::OnSwitchAuto()
{
    if (_finishing || _model->Setting->UiHidden)
        return;
    PlayOk2();
    SetAutoMode(!_model->Setting->IsAuto);
}

void StoryPlayDialogPresenter::OnHideUi()
{
    if (_finishing || _model->Setting->UiHidden)
        return;
    PlayOk2();
    _view->CanvasUiAnimator()->SetBool(AnimatorShowParameter, false);
    _model->Setting->UiHidden = true;
    ShowUiAfterTap().Forget();
}

engine::Task<void> StoryPlayDialogPresenter::ShowUiAfterTap()
{
    auto self = shared_from_this();
    try {
        co_await _view->TapScreenEvent().FirstAsync(_lifetime.Token());
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    _uiRestoreTap = _tapCount;
    _view->CanvasUiAnimator()->SetBool(AnimatorShowParameter, true);
    _model->Setting->UiHidden = false;
}

std::vector<LogTextContent> StoryPlayDialogPresenter::BuildLogContents(const StoryPlayDialogModel& model)
{
    std::vector<LogTextContent> contents;
    const std::vector<Paragraph>& paragraphs = model.Story.Paragraphs;
    // During the finish the index is past the last paragraph.
    const int32_t last = std::min(model.CurrentStoryMasterIndex, static_cast<int32_t>(paragraphs.size()) - 1);
    for (int32_t i = 0; i <= last; ++i) {
        const Paragraph& paragraph = paragraphs[static_cast<size_t>(i)];
        if (paragraph.ConditionTalkSelectionNum != 0) {
            const std::optional<MasterTalkSelection> chosen
                = model.GetSelectedTalkSelection(paragraph.TalkSelectionGroupId);
            if (!chosen || chosen->SelectionNum() != paragraph.ConditionTalkSelectionNum)
                continue;
        }
        contents.emplace_back(paragraph);
    }
    return contents;
}

engine::Task<void> StoryPlayDialogPresenter::OnLog()
{
    if (_finishing || _model->Setting->UiHidden)
        co_return;
    auto self = shared_from_this();
    PlayOk2();
    LocatorParameters parameters;
    parameters.Add(StoryLogDialogPresenter::ParameterKeys::LogTextContents, BuildLogContents(*_model));
    co_await DialogPresenter::ShowModalAsync<StoryLogDialogPresenter>(std::move(parameters));
}

engine::Task<void> StoryPlayDialogPresenter::ShowMessageAsync(LocatorParameters parameters, bool* canceled)
{
    const LocatorParameters result
        = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    if (canceled)
        *canceled = result.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled);
}

engine::Task<void> StoryPlayDialogPresenter::OnSkip()
{
    if (_finishing || _model->Setting->UiHidden)
        co_return;
    auto self = shared_from_this();
    using Keys = MessageDialogPresenter::ParameterKeys;
    const auto route = _model->TalkSelectionModelsMap.find(RouteTalkSelectionGroupId);
    if (_model->MasterStory.Id() == RouteStoryId && route != _model->TalkSelectionModelsMap.end()
        && route->second.SelectedSelectionNums().empty()) {
        PlayOk2();
        LocatorParameters refused;
        refused.Add(Keys::Title, std::string("注意"));
        refused.Add(Keys::Body, std::string("この話はスキップできません。"));
        refused.Add(Keys::HiddenCloseButton, true);
        refused.Add(Keys::PositiveSe1, true);
        co_await ShowMessageAsync(std::move(refused));
        co_return;
    }
    PlayOk2();
    LocatorParameters confirmation;
    confirmation.Add(Keys::Title, std::string("確認"));
    confirmation.Add(Keys::Body, std::string("この話の最後までスキップします\nよろしいですか？"));
    confirmation.Add(Keys::PositiveSe1, true);
    bool canceled = true;
    co_await ShowMessageAsync(std::move(confirmation), &canceled);
    if (canceled || _finishing)
        co_return;
    _paragraphCancellationTokenSource.Cancel();
    _model->IsSkip = true;
    Finish(true).Forget();
}

engine::Task<void> StoryPlayDialogPresenter::OnShare()
{
    if (_finishing)
        co_return;
    auto self = shared_from_this();
    PlayOk2();
    const std::filesystem::path path = SharedFilePath();
    if (co_await _view->TakeScreenShotAsync(path.string())) {
        const MasterChapter* chapter = nullptr;
        const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
        if (database && database->MasterChapterTable().TryFindById(_model->MasterStory.ChapterId(), chapter))
            SocialShareManager::Share(chapter->StoryShareText().value_or(""), std::nullopt, path);
        else
            TamberLogger::LogError("no chapter " + std::to_string(_model->MasterStory.ChapterId()) + " to share from");
        ExecuteSingleLoadingTask(false, [] {
            return SaveData::Instance()->RecoveryTicketCount(TicketRecoveryType::StoryShare);
        }).Forget();
        co_return;
    }
    using Keys = MessageDialogPresenter::ParameterKeys;
    LocatorParameters failed;
    failed.Add(Keys::Title, std::string("シェア失敗"));
    failed.Add(Keys::Body, std::string("スクリーンショットの撮影に失敗しました"));
    failed.Add(Keys::HiddenCloseButton, true);
    co_await ShowMessageAsync(std::move(failed));
}

engine::Task<void> StoryPlayDialogPresenter::OnOpenSetting()
{
    if (_finishing || _model->Setting->UiHidden)
        co_return;
    auto self = shared_from_this();
    PlayOk2();
    co_await StoryDestinations::Current().ShowSystemSettingAsync();
}

// Talk selections.

engine::Task<void> StoryPlayDialogPresenter::ShowSelectionAsync(int32_t talkSelectionGroupId)
{
    auto self = shared_from_this();
    const auto group = _model->TalkSelectionModelsMap.find(talkSelectionGroupId);
    if (_finishing || !_view || group == _model->TalkSelectionModelsMap.end())
        co_return;
    _showingGroupId = talkSelectionGroupId;
    if (talkSelectionGroupId == RouteTalkSelectionGroupId)
        co_await _view->ShowRouteTalkSelectionsAsync(group->second, *_model->UserChapter);
    else
        co_await _view->ShowTalkSelectionsAsync(group->second, *_model->UserChapter);
}

engine::Task<void> StoryPlayDialogPresenter::OnSelectTalkSelection(int32_t index)
{
    if (_finishing || _model->Finished() || _model->CurrentStoryMasterIndex < 0)
        co_return;
    auto self = shared_from_this();
    const Paragraph& paragraph = _model->Story.Paragraphs[static_cast<size_t>(_model->CurrentStoryMasterIndex)];
    const int32_t groupId = paragraph.TalkSelectionGroupId;
    // One choice per showing of the options, and only of an option they hold.
    const auto group = _model->TalkSelectionModelsMap.find(groupId);
    if (groupId <= 0 || _showingGroupId != groupId || group == _model->TalkSelectionModelsMap.end() || index < 0
        || static_cast<size_t>(index) >= group->second.TalkSelections().size())
        co_return;
    _showingGroupId.reset();
    if (!_model->TalkSelectionResultIndexMap.contains(groupId))
        _chosenGroups.push_back(groupId);
    _model->TalkSelectionResultIndexMap[groupId] = index;
    if (groupId == RouteTalkSelectionGroupId)
        co_await _view->SelectRouteTalkSelectionsAsync(index);
    else
        co_await _view->SelectTalkSelectionsAsync(index);
    ProceedParagraph();
}

// The finish.

engine::Task<void> StoryPlayDialogPresenter::Finish(bool skipped)
{
    if (_finishing)
        co_return;
    _finishing = true;
    auto self = shared_from_this();
    try {
        co_await FinishSteps(skipped);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    } catch (const std::exception& error) {
        TamberLogger::LogError(std::string("finishing the story: ") + error.what());
    }
    // Whatever happened, the reader is not left in a story that has ended.
    if (!_closed) {
        _closed = true;
        _closeSubject.OnNext();
    }
}

engine::Task<void> StoryPlayDialogPresenter::FinishSteps(bool skipped)
{
    SeManager::StopAll();
    HideStill(true);
    std::vector<MasterTalkSelection> selected;
    for (int32_t groupId : _chosenGroups)
        if (std::optional<MasterTalkSelection> chosen = _model->GetSelectedTalkSelection(groupId))
            selected.push_back(*chosen);
    co_await engine::NextFrame(_lifetime.Token());

    const std::shared_ptr<SaveData> saveData = SaveData::Instance();
    const MasterStory& story = _model->MasterStory;
    co_await saveData->FinishReadStory(story.ChapterId(), story.Id(), std::move(selected), _model->IsSkip,
        _model->IsAuto, ReadSeconds(_model->ReadFrom, engine::Clock::Current()->LocalNow()));

    std::optional<MasterStory> next;
    if (story.UnlockStoryId() > 0) {
        const MasterStory* row = nullptr;
        const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
        if (database && database->MasterStoryTable().TryFindById(story.UnlockStoryId(), row)) {
            next = *row;
            co_await saveData->UnlockStory(next->ChapterId(), next->Id());
            saveData->SetNextReadStoryId(story.UnlockStoryId());
        } else {
            TamberLogger::LogError("story " + std::to_string(story.Id()) + " unlocks story "
                + std::to_string(story.UnlockStoryId()) + ", which the master data lacks");
        }
    }
    saveData->Save();

    TrackMilestone(story.Id());
    const bool survey = saveData->SurveyAvailable() && !saveData->SurveyAnswered();

    if (skipped) {
        if (survey)
            co_await SwitchToSurvey();
        co_await FadeoutAndClose();
        co_return;
    }
    if (!story.FinishAnimation().value_or("").empty()) {
        co_await UiTransitionPresenter::TransitionAsync([this]() -> engine::Task<void> {
            auto self = shared_from_this();
            co_await engine::NextFrame(_lifetime.Token());
            if (_view)
                _view->SetActiveBlind(true);
            LocatorParameters parameters;
            parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::Story, _model->MasterStory);
            parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::SubChapter, _model->MasterSubChapter);
            parameters.Add(StoryTitleAnimationDialogPresenter::ParameterKeys::StartOrFinish, false);
            co_await DialogPresenter::ShowModalAsync<StoryTitleAnimationDialogPresenter>(std::move(parameters));
        });
    }
    if (survey)
        co_await SwitchToSurvey();
    bool keepMusic = false;
    if (_parameters.Get<bool>(ParameterKeys::CanProceedNext) && next)
        keepMusic = co_await OfferNextStory(*next);
    if (keepMusic) {
        _closed = true;
        _closeSubject.OnNext();
        co_return;
    }
    co_await FadeoutAndClose();
}

engine::Task<void> StoryPlayDialogPresenter::SwitchToSurvey()
{
    co_await Application::Instance()->SwitchPresenterAsync(
        StoryDestinations::Current().EnqueteLocator(), RootTransitionType::Default, false);
}

engine::Task<bool> StoryPlayDialogPresenter::OfferNextStory(const MasterStory& next)
{
    auto self = shared_from_this();
    if (_view)
        _view->SetActiveBlind(true);
    const std::shared_ptr<SaveData> saveData = SaveData::Instance();
    const auto& chapters = saveData->UserChapters();
    const bool hasRecord
        = std::any_of(chapters.begin(), chapters.end(), [&next](const std::shared_ptr<UserChapter>& chapter) {
              return chapter && chapter->ChapterId() == next.ChapterId();
          });
    if (!hasRecord) {
        TamberLogger::LogError("the save data has no record of chapter " + std::to_string(next.ChapterId()));
        co_return false;
    }
    // A ticket spent on the next story before is not asked for again.
    const bool spendsTicket = next.TicketRequired() && !saveData->CheckConsumedTicket(next.ChapterId(), next.Id());
    if (spendsTicket && saveData->CurrentTicketCount() < 1)
        co_return false;

    using Keys = MessageDialogPresenter::ParameterKeys;
    LocatorParameters prompt;
    prompt.Add(Keys::Title, std::string("確認"));
    prompt.Add(Keys::BackgroundColor, engine::Color {0.0f, 0.0f, 0.0f, 0.0001f});
    prompt.Add(Keys::Body,
        std::string("続けて読みますか？\n\n") + (spendsTicket ? "※『手鏡』を消費します" : "※『手鏡』は消費しません"));
    prompt.Add(Keys::PositiveSe1, true);
    bool canceled = true;
    co_await ShowMessageAsync(std::move(prompt), &canceled);
    if (canceled)
        co_return false;
    ResultParameters.Add(ResultParameterKeys::ProceedNext, true);
    co_return co_await NextStoryKeepsMusic(next.Id());
}

engine::Task<bool> StoryPlayDialogPresenter::NextStoryKeepsMusic(int32_t nextStoryId)
{
    auto self = shared_from_this();
    auto assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(assetMap);
    std::optional<Story> nextStory;
    try {
        Story::RequireTextAsset(*assetMap, nextStoryId);
        co_await assetMap->LoadAllRequestsAsync();
        nextStory = Story::Load(*assetMap, nextStoryId);
    } catch (const std::exception& error) {
        TamberLogger::LogError("the next story's scenario: " + std::string(error.what()));
        co_return false;
    }
    if (nextStory->Paragraphs.empty() || IsEmpty(nextStory->Paragraphs.front().Bgm))
        co_return false;
    const MasterBgm* bgm = nullptr;
    const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
    const BgmManager* music = BgmManager::Instance();
    co_return database&& music && database->MasterBgmTable().TryFindByAssetCode(*nextStory->Paragraphs.front().Bgm, bgm)
        && bgm->Id() == music->PlayingBgmId();
}

engine::Task<void> StoryPlayDialogPresenter::FadeoutAndClose()
{
    if (BgmManager* music = BgmManager::Instance())
        co_await music->FadeoutBgm(FinishFadeoutMilliSec);
    if (!_closed) {
        _closed = true;
        _closeSubject.OnNext();
    }
}

} // namespace ostrel
