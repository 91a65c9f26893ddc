/*
 * Plays through the story select screen as a user would meet it, from launch and title menu to
 * confirmation, ticket and reading. OpenStorySelect brings up the screen; after that most tests
 * start a reading as a task, answer its dialogs and run frames until it completes. The results are
 * read from the recorded player, the count of ticket requests and the sounds. Server replies have
 * to be queued before the frames that ask for them. The continue test launches by itself, because
 * it leaves the title through another button.
 */
#include "HomeWorld.h"

#include "home/StorySelectPresenter.h"
#include "home/TicketGetDialogPresenter.h"
#include "home/TitlePresenter.h"

#include "savedata/SaveData.h"

#include "savedata/UserChapter.h"
#include "server/TokenLoader.h"

#include "server/responses/UserStoriesConsumeTicketResponse.h"

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

// The 15 matches the id of HomeWorld::Player, so the rows belong to the player the launch answers
// with.
std::vector<UserStory> Stories(std::vector<std::pair<int32_t, const char*>> entries)
{
    std::vector<UserStory> stories;
    for (const auto& [id, status] : entries)
        stories.push_back({15, id, status});
    return stories;
}

// The story select opened from the title's story button, the player holding the given
// tickets, with story 1 read and story 2 unlocked.
class StorySelectTest : public ::testing::Test {
protected:
    void OpenStorySelect(int32_t tickets, std::vector<UserStory> stories)
    {
        // Preferences and replies have to be in place before Start, because the launch works from
        // them. With agreement and client id preset, the title can become idle without a dialog to
        // answer.
        world.preferences->SetInt(TitlePresenter::IsAgreedPrivacyPolicyKey, 1);
        world.preferences->SetString(TokenLoader::ClientIdKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
        world.preferences->SetInt(SaveData::NextReadStoryIdKey, 2);
        world.AnswerLaunch(stories, tickets);
        world.Start();
        ASSERT_TRUE(world.UntilTitleReady());
        world.input.Tap("TitleView/Canvas/TapStart");
        ASSERT_TRUE(world.FramesUntil([&] { return world.Idle(); }));
        // Two thirds of a second of virtual time, in which a dialog that comes up late would
        // appear.
        world.Frames(40);
        // Reports the dialog's own text; otherwise the only sign would be a later wait running
        // out.
        if (auto shown = world.OpenDialog())
            ADD_FAILURE() << "a dialog over the menu: " << shown->title << " / " << shown->body;
        world.input.Tap("TitleView/Canvas/Menu/StorySelectButton");
        // Both conditions are needed: the title is idle too, and Page stays null until the story
        // select is the page on screen.
        ASSERT_TRUE(world.FramesUntil([&] { return Page() && world.Idle(); }));
        // Puts the recorder back in case the launch installed another implementation, then drops
        // the sounds made on the way here, so that tests see only their own.
        IInterfaceSounds::Install(world.sounds);
        world.sounds->played.clear();
    }
    // Null while another page is shown. Select uses the result directly, so it may only be called
    // once the story select is open.
    std::shared_ptr<StorySelectPresenter> Page() const { return world.Page<StorySelectPresenter>(); }
    // Runs one story's reading as a tap on its cell would.
    engine::Task<void> Select(int32_t storyId) { return Page()->OnSelectStoryAsync(storyId); }

    HomeWorld world;
};

TEST_F(StorySelectTest, WithoutATicketTheRefillOfferLeadsToTheRecoveryDialogAndNothingIsRead)
{
    OpenStorySelect(0, Stories({{1, "finish_read"}, {2, "unlock"}}));
    // Queued ahead of the reading, since the recovery dialog needs the offer when it opens.
    world.Answer("/user_ticket", HomeWorld::Offer());
    auto reading = Select(2);
    HomeWorld::Dialog confirmation = world.AnswerDialog();
    EXPECT_EQ(confirmation.body, StorySelectPresenter::ConfirmationBody("選択", true));
    HomeWorld::Dialog refill = world.AnswerDialog();
    EXPECT_EQ(refill.body, "『手鏡』を所持していません\n補充しますか？");
    // AnswerDialog only recognises message dialogs, so this one is awaited by its type and closed
    // by its own button.
    ASSERT_TRUE(world.FramesUntil([&] {
        const auto& modals = world.App()->ModalPresenters();
        return !modals.empty() && dynamic_cast<TicketGetDialogPresenter*>(modals.back().get());
    }));
    world.Frames(30);
    world.input.Tap("TicketGetDialogView/WindowCanvas/Window/CloseButton");
    ASSERT_TRUE(world.FramesUntil([&] { return reading.IsCompleted(); }));
    // There is no value to fetch; the call is made for an error the reading may have ended with.
    reading.GetResult();
    EXPECT_TRUE(world.player->played.empty());
    EXPECT_EQ(world.CountSentTo("/user_stories/consume_ticket"), 0);
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Ok1", "Ok2", "Back"}))
        << "the story's tap, the confirmation's OK, the offer's OK, the recovery dialog's close";
}

TEST_F(StorySelectTest, ThreeStoriesChainedCleanUpFromTheLastToTheFirst)
{
    OpenStorySelect(3, Stories({{1, "unlock"}}));
    UserStoriesConsumeTicketResponse spent2;
    // Each reply moves one story on to "consume_ticket": the first serves story 2, the second
    // story 3. Story 1 is free, so three readings make two requests.
    spent2.UserStories = Stories({{1, "finish_read"}, {2, "consume_ticket"}});
    UserStoriesConsumeTicketResponse spent3;
    spent3.UserStories = Stories({{1, "finish_read"}, {2, "finish_read"}, {3, "consume_ticket"}});
    world.Answer("/user_stories/consume_ticket", spent2);
    world.Answer("/user_stories/consume_ticket", spent3);
    // The first two answers lead on to stories 2 and 3, and the last ends the chain.
    world.player->proceedNextAnswers = {true, true, false};
    std::vector<bool> blindWhilePlaying;
    world.player->whilePlaying = [&](int32_t) { blindWhilePlaying.push_back(Page()->StoryView()->BlindActive()); };

    auto reading = Select(1);
    // Only the first story is confirmed. A further dialog would stay unanswered and keep the
    // reading from completing within the frame limit.
    HomeWorld::Dialog confirmation = world.AnswerDialog();
    EXPECT_EQ(confirmation.body, StorySelectPresenter::ConfirmationBody("はじまり", false));
    ASSERT_TRUE(world.FramesUntil([&] { return reading.IsCompleted(); }));
    reading.GetResult();

    ASSERT_EQ(world.player->played.size(), 3u);
    EXPECT_EQ(world.player->played[0].storyId, 1);
    // The field is optional, and an empty one does not equal false, so this also checks that a
    // value was passed.
    EXPECT_EQ(world.player->played[0].proceedNext, false);
    EXPECT_TRUE(world.player->played[0].canProceedNext);
    EXPECT_EQ(world.player->played[1].storyId, 2);
    EXPECT_EQ(world.player->played[1].proceedNext, true);
    EXPECT_EQ(world.player->played[2].storyId, 3);
    EXPECT_FALSE(world.player->played[2].canProceedNext) << "the route's last story";
    EXPECT_EQ(world.CountSentTo("/user_stories/consume_ticket"), 2);
    EXPECT_EQ(blindWhilePlaying, (std::vector<bool> {true, true, true}));
    EXPECT_FALSE(Page()->StoryView()->BlindActive());
    // Every level's map went with its clean-up; the model saw the progress the save data holds.
    const StorySelectStoryModel* third = Page()->Model()->FindChapterModel(1)->FindStoryModel(3);
    ASSERT_NE(third, nullptr);
    // The launch listed story 1 alone, so story 3 can only count as unlocked if the model took in
    // the later progress.
    EXPECT_TRUE(third->Unlocked());
}

TEST_F(StorySelectTest, ReadingAStoryWithoutATicketDueAsksAndSpendsNothing)
{
    // Story 2 already has "consume_ticket", so its ticket is paid and the confirmation says none
    // is spent, although two are held. With "unlock" the same story asks for one.
    OpenStorySelect(2, Stories({{1, "finish_read"}, {2, "consume_ticket"}}));
    auto reading = Select(2);
    HomeWorld::Dialog confirmation = world.AnswerDialog();
    EXPECT_EQ(confirmation.body, StorySelectPresenter::ConfirmationBody("選択", false));
    ASSERT_TRUE(world.FramesUntil([&] { return reading.IsCompleted(); }));
    reading.GetResult();
    // No answer to proceed is queued, so the player reports false and the chain stops after one
    // reading.
    ASSERT_EQ(world.player->played.size(), 1u);
    EXPECT_EQ(world.CountSentTo("/user_stories/consume_ticket"), 0);
}

TEST_F(StorySelectTest, DecliningTheConfirmationReadsNothing)
{
    OpenStorySelect(2, Stories({{1, "finish_read"}, {2, "unlock"}}));
    auto reading = Select(2);
    world.AnswerDialog(false);
    // Declining is a normal end: the task still has to complete, without a reading or a request.
    ASSERT_TRUE(world.FramesUntil([&] { return reading.IsCompleted(); }));
    reading.GetResult();
    EXPECT_TRUE(world.player->played.empty());
    EXPECT_EQ(world.CountSentTo("/user_stories/consume_ticket"), 0);
}

TEST_F(StorySelectTest, ContinueReadsTheNextStoryAfterItsConfirmation)
{
    world.preferences->SetInt(TitlePresenter::IsAgreedPrivacyPolicyKey, 1);
    world.preferences->SetString(TokenLoader::ClientIdKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The continue button names no story itself; this stored id makes it story 2.
    world.preferences->SetInt(SaveData::NextReadStoryIdKey, 2);
    world.AnswerLaunch(Stories({{1, "finish_read"}, {2, "unlock"}}), 2);
    UserStoriesConsumeTicketResponse spent;
    spent.UserStories = Stories({{1, "finish_read"}, {2, "consume_ticket"}});
    world.Answer("/user_stories/consume_ticket", spent);
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());
    world.input.Tap("TitleView/Canvas/TapStart");
    ASSERT_TRUE(world.FramesUntil([&] { return world.Idle(); }));
    world.Frames(40);
    world.input.Tap("TitleView/Canvas/Menu/StoryContinueButton");
    // The ticket is due: the blind waits under the confirmation.
    HomeWorld::Dialog confirmation = world.AnswerDialog();
    EXPECT_EQ(confirmation.body, StorySelectPresenter::ConfirmationBody("選択", true));
    // The tap started the reading, so there is no task to wait for. The player records a reading
    // as it begins, so the count alone would be too early; the freeze count at 0 shows that the
    // page has been released again.
    ASSERT_TRUE(
        world.FramesUntil([&] { return world.player->played.size() == 1 && Page() && Page()->FrozenCount() == 0; }));
    EXPECT_EQ(world.player->played[0].storyId, 2);
    EXPECT_FALSE(Page()->StoryView()->BlindActive());
}

TEST_F(StorySelectTest, AnAutoPlayOfNoStoryShowsNoBlind)
{
    OpenStorySelect(2, Stories({{1, "finish_read"}, {2, "unlock"}}));
    ParameterMap parameters;
    // The key is present but names no story, as no row has the id 0. This differs from opening the
    // screen without the key.
    parameters[StorySelectPresenter::ParameterKeys::AutoPlayStoryId] = int32_t {0};
    auto switched = world.App()->SwitchPresenterAsync(
        StorySelectPresenter::RootPresenterLocator(parameters), RootTransitionType::Default, false);
    ASSERT_TRUE(world.FramesUntil([&] { return switched.IsCompleted() && world.Idle(); }));
    EXPECT_TRUE(switched.GetResult());
    ASSERT_TRUE(Page());
    // Ten more frames give an automatic reading time to begin, so that the two checks for its
    // absence mean something.
    world.Frames(10);
    EXPECT_FALSE(Page()->StoryView()->BlindActive());
    EXPECT_TRUE(world.player->played.empty());
}

TEST_F(StorySelectTest, BackGoesToTheTitle)
{
    OpenStorySelect(2, Stories({{1, "finish_read"}, {2, "unlock"}}));
    world.input.Tap("StorySelectView/Canvas/BackButton");
    ASSERT_TRUE(world.FramesUntil([&] { return world.CurrentScreen() == "TitlePresenter" && world.Idle(); }));
    // The list was emptied when the screen opened, so its first entry belongs to the tap on the
    // back button.
    EXPECT_EQ(world.sounds->played.front(), "Back");
}

} // namespace
} // namespace ostrel::testing
