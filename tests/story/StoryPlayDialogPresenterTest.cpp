#include "ReadingWorld.h"
#include "StageWorld.h"

#include "story/StoryDestinations.h"
#include "story/StoryLogDialogPresenter.h"
#include "story/StoryPlayDialogPresenter.h"
#include "story/StoryTitleAnimationDialogPresenter.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "framework/ButtonView.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::MakeParagraph;
using testing::ParagraphCells;
using testing::ReadingWorld;
using Presenter = StoryPlayDialogPresenter;

Paragraph Line(const std::string& message, const std::string& speaker = "")
{
    ParagraphCells cells;
    cells.message = message;
    if (!speaker.empty())
        cells.speaker = speaker;
    Paragraph paragraph = MakeParagraph(cells);
    paragraph.LogMessage = message;
    return paragraph;
}

Paragraph Choice(int32_t group, const std::string& message = "どうする？")
{
    Paragraph paragraph = Line(message);
    paragraph.TalkSelectionGroupId = group;
    return paragraph;
}

Paragraph Branch(int32_t group, int32_t number, const std::string& message)
{
    Paragraph paragraph = Line(message);
    paragraph.TalkSelectionGroupId = group;
    paragraph.ConditionTalkSelectionNum = number;
    return paragraph;
}

// The message dialog on top: its title and body, and its OK or close button.
std::string MessageText(ReadingWorld& world)
{
    auto message = world.Top<MessageDialogPresenter>();
    if (!message)
        return "";
    const engine::Node& root = message->DialogView()->GetNode();
    return root.Find("WindowCanvas/Window/Title")->GetComponent<engine::Text>()->GetText() + "|"
        + root.Find("WindowCanvas/Window/Body")->GetComponent<engine::Text>()->GetText();
}

void Answer(ReadingWorld& world, bool ok)
{
    auto message = world.Top<MessageDialogPresenter>();
    ASSERT_TRUE(message);
    for (ButtonView* button : message->DialogView()->GetNode().GetComponentsInChildren<ButtonView>())
        if (button->GetNode().Name() == (ok ? "OkButton" : "CloseButton"))
            world.input.Tap(button->GetNode());
    world.FramesUntil([&] { return world.Top<MessageDialogPresenter>() != message; });
}

bool WaitForMessage(ReadingWorld& world)
{
    if (!world.FramesUntil([&] { return world.Top<MessageDialogPresenter>() != nullptr; }))
        return false;
    // Its opening animation.
    world.Frames(30);
    return true;
}

// The paragraph indices the reading shows, one entry per index seen between frames.
std::vector<int32_t> IndicesSeen(
    ReadingWorld& world, const engine::Task<LocatorParameters>& closing, const std::vector<int32_t>& choices)
{
    std::vector<int32_t> seen;
    size_t nextChoice = 0;
    for (int i = 0; i < 3000 && !closing.IsCompleted(); ++i) {
        auto player = world.Player();
        if (!player) {
            world.Frame();
            continue;
        }
        const int32_t index = player->Model().CurrentStoryMasterIndex;
        if (index >= 0 && (seen.empty() || seen.back() != index)
            && index < static_cast<int32_t>(player->Model().Story.Paragraphs.size()))
            seen.push_back(index);
        StoryPlayTalkSelectionsView* list = player->View()->TalkSelectionsView();
        if (list->GetNode().ActiveSelf() && !(player->FrozenCount() > 0) && nextChoice < choices.size()) {
            world.input.Tap(list->Button(choices[nextChoice++])->GetNode());
        } else if (i % 10 == 9 && !list->GetNode().ActiveSelf()) {
            world.TapStage();
        }
        world.Frame();
    }
    return seen;
}

TEST(StoryPlayDialogPresenter, ReadsAStoryThroughAChoiceToItsEndAndReportsTheReading)
{
    ReadingWorld world;
    world.clock->SetWallTime(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    auto model = world.Reading(201,
        {Line("雨の朝。"), Choice(5), Branch(5, 1, "はいの話"), Branch(5, 2, "いいえの話"),
            Line("終わり。", "ユナキ")});
    auto closing = world.Play(model);
    world.clock->Advance(125.0);
    const std::vector<int32_t> seen = IndicesSeen(world, closing, {1});
    ASSERT_TRUE(closing.IsCompleted());
    EXPECT_EQ(seen, (std::vector<int32_t> {0, 1, 3, 4}));
    ASSERT_EQ(world.saveData->finishes.size(), 1u);
    const auto& report = world.saveData->finishes[0];
    EXPECT_EQ(report.chapterId, 2);
    EXPECT_EQ(report.storyId, 201);
    EXPECT_EQ(report.talkSelectionIds, std::vector<int32_t>({52}));
    EXPECT_FALSE(report.isSkip);
    EXPECT_FALSE(report.isAuto);
    EXPECT_EQ(report.readSec, 125) << "the whole seconds, not their part below a minute";
    const std::vector<std::string> tail(world.saveData->calls.end() - 4, world.saveData->calls.end());
    EXPECT_EQ(tail,
        (std::vector<std::string> {"FinishReadStory 201", "UnlockStory 2 202", "SetNextReadStoryId 202", "Save"}));
    EXPECT_FALSE(closing.GetResult().Haskey(Presenter::ResultParameterKeys::ProceedNext));
}

TEST(StoryPlayDialogPresenter, ConditionalParagraphsShowOnlyForTheOptionTakenInThisReading)
{
    struct Case {
        const char* name;
        std::vector<int32_t> choices;
        std::vector<int32_t> chosenBefore;
        std::vector<int32_t> seen;
    };
    // 0 choice of group 5; 1..3 its branches; 4 a branch of group 6, never offered; 5 the end.
    const std::vector<Case> cases = {
        {"first option", {0}, {}, {0, 1, 5}},
        {"second option, two paragraphs", {1}, {}, {0, 2, 3, 5}},
        {"third option, nothing of its own", {2}, {}, {0, 5}},
        {"a choice of an earlier reading counts for nothing", {2}, {61}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        world.saveData->chapters[1]
            = std::make_shared<UserChapter>(UserChapter::FromFields(2, {}, {}, {}, c.chosenBefore, 0, 0));
        auto model = world.Reading(201,
            {Choice(5), Branch(5, 1, "はい"), Branch(5, 2, "いいえ一"), Branch(5, 2, "いいえ二"), Branch(6, 1, "右"),
                Line("終わり")});
        auto closing = world.Play(model);
        EXPECT_EQ(IndicesSeen(world, closing, c.choices), c.seen);
        EXPECT_TRUE(closing.IsCompleted());
    }
}

TEST(StoryPlayDialogPresenter, ALoopingSoundGoesOnOnlyWhileParagraphsRepeatItsCode)
{
    struct Case {
        const char* name;
        std::optional<std::string> next;
        bool stillLooping;
    };
    const std::vector<Case> cases = {
        {"same code", std::string("se_rain"), true},
        {"none", std::nullopt, false},
        {"another code", std::string("se_door"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        ParagraphCells rain;
        rain.message = "雨";
        rain.se = "se_rain";
        ParagraphCells next;
        next.message = "次";
        next.se = c.next;
        auto closing = world.Play(world.Reading(201, {MakeParagraph(rain), MakeParagraph(next), Line("終わり")}));
        auto looping = [] {
            for (const SeManager::PlayState& state : SeManager::Instance()->PlayStates())
                if (state.AssetCode() == "se_rain" && state.AudioSource().IsPlaying())
                    return true;
            return false;
        };
        ASSERT_TRUE(world.FramesUntil(looping));
        world.ReadUntil([&] { return world.Player()->Model().CurrentStoryMasterIndex == 1; });
        world.Frames(2);
        EXPECT_EQ(looping(), c.stillLooping);
    }
}

TEST(StoryPlayDialogPresenter, TheTapThatBringsTheUiBackDoesNotAlsoTurnThePage)
{
    ReadingWorld world;
    auto closing = world.Play(world.Reading(201, {Line("一"), Line("二")}));
    auto player = world.Player();
    world.Frames(90);
    ASSERT_EQ(player->Model().CurrentStoryMasterIndex, 0);
    player->OnHideUi();
    EXPECT_TRUE(player->Model().Setting->UiHidden);
    EXPECT_FALSE(player->View()->CanvasUiAnimator()->GetBool("Show"));
    world.TapStage();
    world.Frames(3);
    EXPECT_FALSE(player->Model().Setting->UiHidden);
    EXPECT_TRUE(player->View()->CanvasUiAnimator()->GetBool("Show"));
    world.Frames(30);
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 0) << "the restoring tap stays with the UI";
    world.TapStage();
    world.Frames(3);
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 1);
}

TEST(StoryPlayDialogPresenter, MenuHandlersKeepToTheirGuards)
{
    struct Case {
        const char* handler;
        bool autoMode;
        bool hidden;
        bool acts;
    };
    const std::vector<Case> cases = {
        {"menu", false, false, true},
        {"menu", true, false, false},
        {"menu", false, true, false},
        {"auto", true, false, true},
        {"auto", false, true, false},
        {"hide", false, false, true},
        {"hide", false, true, false},
        {"log", true, false, true},
        {"log", false, true, false},
        {"skip", true, false, true},
        {"skip", false, true, false},
        {"settings", true, false, true},
        {"settings", false, true, false},
        {"share", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + (c.autoMode ? " auto" : "") + (c.hidden ? " hidden" : ""));
        ReadingWorld world;
        auto closing = world.Play(world.Reading(201, {Line("一"), Line("二")}));
        auto player = world.Player();
        world.Frames(5);
        if (c.autoMode)
            player->SetAutoMode(true);
        player->Model().Setting->UiHidden = c.hidden;
        const size_t modals = world.ModalCount();
        const bool menuBefore = player->Model().MenuOpened;
        const bool autoBefore = player->Model().Setting->IsAuto;
        world.sounds->played.clear();
        const std::string handler = c.handler;
        if (handler == "menu")
            player->OnMenu();
        else if (handler == "auto")
            player->OnSwitchAuto();
        else if (handler == "hide")
            player->OnHideUi();
        else if (handler == "log")
            player->OnLog().Forget();
        else if (handler == "skip")
            player->OnSkip().Forget();
        else if (handler == "settings")
            player->OnOpenSetting().Forget();
        else
            player->OnShare().Forget();
        world.Frames(3);
        const bool acted = !world.sounds->played.empty() && world.sounds->played.front() == "Ok2";
        EXPECT_EQ(acted, c.acts);
        if (!c.acts) {
            EXPECT_EQ(world.ModalCount(), modals);
            EXPECT_EQ(player->Model().MenuOpened, menuBefore);
            EXPECT_EQ(player->Model().Setting->IsAuto, autoBefore);
        }
    }
}

TEST(StoryPlayDialogPresenter, AutoModeClosesTheMenuAndIsRememberedForTheReport)
{
    ReadingWorld world;
    auto closing = world.Play(world.Reading(201, {Line("一")}));
    auto player = world.Player();
    world.Frames(5);
    player->OnMenu();
    EXPECT_TRUE(player->Model().MenuOpened);
    player->OnSwitchAuto();
    EXPECT_TRUE(player->Model().Setting->IsAuto);
    EXPECT_FALSE(player->Model().MenuOpened);
    player->OnSwitchAuto();
    EXPECT_FALSE(player->Model().Setting->IsAuto);
    EXPECT_TRUE(player->Model().IsAuto);
    world.ReadUntil([&] { return closing.IsCompleted(); });
    ASSERT_EQ(world.saveData->finishes.size(), 1u);
    EXPECT_TRUE(world.saveData->finishes[0].isAuto);
}

TEST(StoryPlayDialogPresenter, SkipIsRefusedInTheRouteStoryUntilTheRouteWasChosenOnce)
{
    struct Case {
        const char* name;
        int32_t storyId;
        int32_t chapterIndex;
        std::vector<int32_t> chosenBefore;
        std::string message;
    };
    const std::string refused = "注意|この話はスキップできません。";
    const std::string confirm = "確認|この話の最後までスキップします\nよろしいですか？";
    const std::vector<Case> cases = {
        {"route story, never chosen", 114, 0, {}, refused},
        {"route story, chosen before", 114, 0, {2}, confirm},
        {"another story", 201, 1, {}, confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        const int32_t chapterId = c.chapterIndex + 1;
        world.saveData->chapters[c.chapterIndex]
            = std::make_shared<UserChapter>(UserChapter::FromFields(chapterId, {}, {}, {}, c.chosenBefore, 0, 0));
        auto closing = world.Play(world.Reading(c.storyId, {Line("一"), Choice(1), Line("二")}));
        auto player = world.Player();
        world.Frames(5);
        player->OnSkip().Forget();
        ASSERT_TRUE(WaitForMessage(world));
        EXPECT_EQ(MessageText(world), c.message);
        // The refusal has only its OK button.
        Answer(world, c.message == refused);
        world.Frames(5);
        EXPECT_FALSE(closing.IsCompleted()) << "the story goes on";
        EXPECT_FALSE(player->Model().IsSkip);
    }
}

TEST(StoryPlayDialogPresenter, AConfirmedSkipEndsTheReadingAsSkipped)
{
    ReadingWorld world;
    auto closing = world.Play(world.Reading(201, {Line("一"), Line("二"), Line("三")}));
    auto player = world.Player();
    world.Frames(5);
    player->OnSkip().Forget();
    ASSERT_TRUE(WaitForMessage(world));
    Answer(world, true);
    world.FramesUntil([&] { return closing.IsCompleted(); });
    ASSERT_EQ(world.saveData->finishes.size(), 1u);
    EXPECT_TRUE(world.saveData->finishes[0].isSkip);
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 0) << "nothing further was shown";
    // After the finish started, the handlers and the loop stand still.
    world.sounds->played.clear();
    player->OnMenu();
    player->ProceedParagraph();
    EXPECT_TRUE(world.sounds->played.empty());
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 0);
}

TEST(StoryPlayDialogPresenter, ShareSharesTheScreenshotAndAsksForTheTicketOrSaysItFailed)
{
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        ReadingWorld world;
        if (!succeeds)
            std::filesystem::create_directories(Presenter::SharedFilePath() / "inside");
        auto closing = world.Play(world.Reading(201, {Line("一")}));
        auto player = world.Player();
        world.Frames(5);
        player->OnShare().Forget();
        if (succeeds) {
            world.FramesUntil([&] { return !world.shares->shared.empty(); });
            ASSERT_EQ(world.shares->shared.size(), 1u);
            EXPECT_EQ(world.shares->shared[0].text, "ユナキの物語");
            EXPECT_EQ(world.shares->shared[0].imagePath, Presenter::SharedFilePath());
            world.FramesUntil([&] {
                const auto& calls = world.saveData->calls;
                return std::find(calls.begin(), calls.end(), "RecoveryTicketCount 0") != calls.end();
            });
        } else {
            ASSERT_TRUE(WaitForMessage(world));
            EXPECT_EQ(MessageText(world), "シェア失敗|スクリーンショットの撮影に失敗しました");
            Answer(world, true);
            EXPECT_TRUE(world.shares->shared.empty());
            const auto& calls = world.saveData->calls;
            EXPECT_EQ(std::find(calls.begin(), calls.end(), "RecoveryTicketCount 0"), calls.end());
        }
    }
}

TEST(StoryPlayDialogPresenter, TheFinishOffersTheNextStoryByItsTicketAndKeepsMatchingMusic)
{
    struct Case {
        const char* name;
        int32_t storyId;
        bool canProceed;
        int32_t tickets;
        bool spentBefore;
        std::optional<std::string> nextMusic;
        bool accept;
        std::string prompt; // empty: none
        bool proceedNext;
        bool faded;
    };
    const std::string spends = "確認|続けて読みますか？\n\n※『手鏡』を消費します";
    const std::string free = "確認|続けて読みますか？\n\n※『手鏡』は消費しません";
    const std::vector<Case> cases = {
        {"not offered by the opener", 201, false, 3, false, std::nullopt, true, "", false, true},
        {"nothing to unlock", 202, true, 3, false, std::nullopt, true, "", false, true},
        {"the next needs a ticket, one held", 201, true, 1, false, std::nullopt, true, spends, true, true},
        {"the next needs a ticket, none held", 201, true, 0, false, std::nullopt, true, "", false, true},
        {"its ticket spent before, none held", 201, true, 0, true, std::nullopt, true, free, true, true},
        {"declined", 201, true, 3, false, std::nullopt, false, spends, false, true},
        {"the same music goes on", 201, true, 3, false, std::string("bgm_daily"), true, spends, true, false},
        {"other music fades", 201, true, 3, false, std::string("bgm_night"), true, spends, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        world.saveData->tickets = c.tickets;
        if (c.spentBefore)
            world.saveData->chapters[1]
                = std::make_shared<UserChapter>(UserChapter::FromFields(2, {}, {}, {202}, {}, 0, 0));
        ParagraphCells opening;
        opening.message = "次の話";
        opening.bgm = c.nextMusic;
        Story next;
        next.Id = 202;
        next.Paragraphs = {MakeParagraph(opening)};
        world.AddScenario(next);
        ParagraphCells music;
        music.message = "一";
        music.bgm = "bgm_daily";
        auto closing = world.Play(world.Reading(c.storyId, {MakeParagraph(music)}), true, c.canProceed);
        world.FramesUntil([] { return BgmManager::Instance()->PlayingBgmId() == 1; });
        world.ReadUntil([&] { return closing.IsCompleted() || world.Top<MessageDialogPresenter>(); });
        std::string prompt;
        if (world.Top<MessageDialogPresenter>()) {
            WaitForMessage(world);
            prompt = MessageText(world);
            Answer(world, c.accept);
        }
        world.FramesUntil([&] { return closing.IsCompleted(); });
        EXPECT_EQ(prompt, c.prompt);
        EXPECT_EQ(closing.GetResult().Get<bool>(Presenter::ResultParameterKeys::ProceedNext), c.proceedNext);
        EXPECT_EQ(!BgmManager::Instance()->LoopAudioSource().IsPlaying(), c.faded);
    }
}

// The survey page as a bare root screen.
class SurveyStandIn final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override { co_return TransitionResult::Ok(); }
};

// Before any application starts: the registry closes then.
const bool SurveyStandInRegistered = (PresenterRegistry::Register<SurveyStandIn>(), true);

class SurveyDestinations final : public StoryDestinations {
public:
    PresenterLocator EnqueteLocator() const override { return PresenterLocator::OfType<SurveyStandIn>(); }
};

TEST(StoryPlayDialogPresenter, ASkippedReadingWithAnOpenSurveyGoesToItWithoutOfferingTheNextStory)
{
    ASSERT_TRUE(SurveyStandInRegistered);
    ReadingWorld world;
    auto previous = StoryDestinations::Install(std::make_shared<SurveyDestinations>());
    world.saveData->surveyAvailable = true;
    auto closing = world.Play(world.Reading(201, {Line("一"), Line("二")}), true, true);
    auto player = world.Player();
    world.Frames(5);
    player->OnSkip().Forget();
    ASSERT_TRUE(WaitForMessage(world));
    Answer(world, true);
    // The survey takes the screen, and the dialogs over it go with the old one.
    world.FramesUntil([&] {
        return std::dynamic_pointer_cast<SurveyStandIn>(Application::Instance()->CurrentPresenter()) != nullptr;
    });
    world.Frames(60);
    EXPECT_EQ(world.ModalCount(), 0u);
    EXPECT_FALSE(player->Model().Finished()) << "skipped, not read";
    ASSERT_EQ(world.saveData->finishes.size(), 1u);
    EXPECT_TRUE(world.saveData->finishes[0].isSkip);
    EXPECT_TRUE(player->ResultParameters.Get<bool>(Presenter::ResultParameterKeys::ProceedNext) == false);
    StoryDestinations::Install(previous);
}

TEST(StoryPlayDialogPresenter, TheOnlyChoiceOfAShowingCountsAndALaterChoiceOfTheGroupReplacesIt)
{
    ReadingWorld world;
    auto closing = world.Play(
        world.Reading(201, {Choice(5), Choice(6), Choice(5, "もう一度"), Branch(5, 3, "まだ"), Line("終わり")}));
    auto player = world.Player();
    auto list = [&] { return player->View()->TalkSelectionsView(); };
    auto waitForList = [&] {
        world.FramesUntil([&] { return !list()->GetNode().ActiveSelf(); });
        return world.ReadUntil([&] { return list()->GetNode().ActiveSelf() && !(player->FrozenCount() > 0); });
    };
    ASSERT_TRUE(waitForList());
    // Two touches before the list has gone: one choice.
    world.input.Tap(list()->Button(0)->GetNode());
    world.Frame();
    world.input.Tap(list()->Button(1)->GetNode());
    world.Frame();
    EXPECT_EQ(player->Model().TalkSelectionResultIndexMap.at(5), 0);
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 1);
    world.input.Tap(list()->Button(1)->GetNode());
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(player->Model().CurrentStoryMasterIndex, 2);
    world.input.Tap(list()->Button(2)->GetNode());
    world.ReadUntil([&] { return closing.IsCompleted(); });
    EXPECT_EQ(player->Model().TalkSelectionResultIndexMap.at(5), 2);
    ASSERT_EQ(world.saveData->finishes.size(), 1u);
    EXPECT_EQ(world.saveData->finishes[0].talkSelectionIds, (std::vector<int32_t> {53, 62}))
        << "the last choice per group, groups in the order first chosen";
}

TEST(StoryPlayDialogPresenter, ReadSecondsAreTheWholeElapsedSecondsWithinThirtyTwoBits)
{
    struct Case {
        int64_t elapsed;
        int32_t seconds;
    };
    const engine::LocalDateTime from {2026, 1, 1, 10, 0, 0, 0};
    for (const Case& c : {Case {125, 125}, Case {59, 59}, Case {60, 60}, Case {-30, 0},
             Case {int64_t(1) << 32, std::numeric_limits<int32_t>::max()}}) {
        SCOPED_TRACE(c.elapsed);
        engine::LocalDateTime now = engine::TimeZone::Utc().ToLocal(from.Instant() + std::chrono::seconds(c.elapsed));
        EXPECT_EQ(Presenter::ReadSeconds(from, now), c.seconds);
    }
}

TEST(StoryPlayDialogPresenter, TheLogHoldsWhatWasReadUpToTheParagraphOnScreen)
{
    struct Case {
        const char* name;
        int32_t index;
        std::optional<int32_t> chosen;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"before the choice", 1, std::nullopt, {"一"}},
        {"the branch taken only", 4, 1, {"一", "いいえ", "終わり"}},
        {"during the finish", 5, 0, {"一", "はい", "終わり"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        auto model = world.Reading(
            201, {Line("一"), Choice(5, ""), Branch(5, 1, "はい"), Branch(5, 2, "いいえ"), Line("終わり")});
        model->CurrentStoryMasterIndex = c.index;
        if (c.chosen)
            model->TalkSelectionResultIndexMap[5] = *c.chosen;
        std::vector<std::string> messages;
        for (const LogTextContent& content : Presenter::BuildLogContents(*model))
            if (!content.Message.empty())
                messages.push_back(content.Message);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST(StoryPlayDialogPresenter, AStoryChainedFromThePreviousShowsItsTitleAsANoticeAndKeepsTheMusic)
{
    for (bool proceedNext : {true, false}) {
        SCOPED_TRACE(proceedNext);
        ReadingWorld world;
        ParagraphCells music;
        music.message = "一";
        auto closing = world.Play(world.Reading(201, {MakeParagraph(music)}), proceedNext);
        world.Frames(3);
        const bool titleShown = world.Top<StoryTitleAnimationDialogPresenter>() != nullptr;
        EXPECT_EQ(titleShown, !proceedNext);
        EXPECT_EQ(BgmManager::Instance()->IsPaused(), !proceedNext);
        world.ReadUntil([&] { return world.Player()->Model().CurrentStoryMasterIndex == 0; });
        EXPECT_EQ(world.Player()->Model().Setting->NoticeTitle.empty(), true);
        EXPECT_EQ(world.saveData->calls.front(), "SetNextReadStoryId 201");
    }
}

TEST(StoryPlayDialogPresenter, AnOpenersAssetMapStaysLoadedAfterTheDialog)
{
    ReadingWorld world;
    auto map = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    ParagraphCells speech;
    speech.message = "一";
    speech.speaker = "ソルネ";
    auto closing = world.Play(world.Reading(201, {MakeParagraph(speech)}), true, false, map);
    world.ReadUntil([&] { return closing.IsCompleted(); });
    EXPECT_TRUE(map->GetAsset<engine::Sprite>("Images/Story/StoryPlay/story_serif_window_name_frame_def"));
}

} // namespace
} // namespace ostrel
