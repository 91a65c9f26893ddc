/*
 * Drives the title screen from launch to menu against scripted server answers. Each test seeds
 * replies and stored preferences before Start, so the launch finds them in place, then runs frames
 * until the state it checks is reached. Results are read back from the call log, the dialogs, the
 * scene nodes, the preferences and the static accessors of TokenLoader and SaveData. Waits return
 * whether the state was reached, and asserting that keeps a later check from running on a
 * half-finished screen.
 */
#include "HomeWorld.h"

#include "home/TitlePresenter.h"
#include "home/TitleView.h"

#include "savedata/SaveData.h"

#include "server/TokenLoader.h"
#include "server/responses/AuthTokenResponse.h"

#include "story/MovieDialogPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::testing {
namespace {

// Builds the story list the server answers with, in the order of the ids given. An id also found
// in read becomes "finish_read", any other "unlock": Unlocked({1, 2}, {1}) gives story 1 finished
// and story 2 merely unlocked. An id that is only in read adds no row.
std::vector<UserStory> Unlocked(std::vector<int32_t> ids, std::vector<int32_t> read = {})
{
    std::vector<UserStory> stories;
    for (int32_t id : ids)
        stories.push_back({15, id, std::find(read.begin(), read.end(), id) != read.end() ? "finish_read" : "unlock"});
    return stories;
}

// Gives the position of the first matching entry, or -1 when there is none. Since -1 compares as
// earlier than any real position, an order check needs a separate check that its first entry
// exists.
ptrdiff_t IndexOf(const std::vector<std::string>& log, const std::string& entry)
{
    auto found = std::find(log.begin(), log.end(), entry);
    return found == log.end() ? -1 : found - log.begin();
}

class TitleScreenTest : public ::testing::Test {
protected:
    // Looks the view up anew on each call, so it follows a change of screen. It is null when
    // another presenter is current, so check it before use.
    TitleView* View() const
    {
        auto title = std::dynamic_pointer_cast<TitlePresenter>(world.App()->CurrentPresenter());
        return title ? dynamic_cast<TitleView*>(title->View()) : nullptr;
    }
    // Is false both for a missing node and for one that is hidden, itself or through a parent.
    bool TapStartShown() const
    {
        engine::Node* area = world.input.Find("TitleView/Canvas/TapStart");
        return area && area->ActiveInHierarchy();
    }

    HomeWorld world;
};

TEST_F(TitleScreenTest, LaunchSequenceRunsItsStepsInOrderOnAFreshInstall)
{
    world.AnswerLaunch(Unlocked({1}));
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());

    const auto& log = world.callLog;
    const ptrdiff_t attribution = IndexOf(log, "attribution");
    const ptrdiff_t advertisingId = IndexOf(log, "advertising id");
    const ptrdiff_t crashReporter = IndexOf(log, "crash reporter");
    const ptrdiff_t authToken = IndexOf(log, "request /auth_token");
    const ptrdiff_t title = IndexOf(log, "request /title");
    // Only the first position needs this check: each later one must be strictly greater than the
    // one before it, so a missing entry, at -1, fails its own comparison.
    ASSERT_GE(attribution, 0);
    EXPECT_LT(attribution, advertisingId);
    EXPECT_LT(advertisingId, crashReporter);
    EXPECT_LT(crashReporter, authToken);
    EXPECT_LT(authToken, title);
    EXPECT_EQ(TokenLoader::Instance().Token(), "auth-token-1");
    ASSERT_TRUE(TokenLoader::Instance().ClientId());
    EXPECT_EQ(TokenLoader::Instance().ClientId()->size(), 36u);
    ASSERT_TRUE(SaveData::Instance());
    EXPECT_EQ(SaveData::NextReadStoryId(), 1);
    EXPECT_TRUE(TitlePresenter::OnceVisited());
    // A first launch waits for the tap.
    EXPECT_TRUE(TapStartShown());
    engine::Node* id = world.input.Find("TitleView/Canvas/ClientId");
    ASSERT_NE(id, nullptr);
    // The label shows just the first eight characters of the id: one starting "0f8fad5b-d9cb"
    // would read "ID:0f8fad5b".
    EXPECT_EQ(id->GetComponent<engine::Text>()->GetText(), "ID:" + TokenLoader::Instance().ClientId()->substr(0, 8));
}

TEST_F(TitleScreenTest, AStoredAuthTokenSendsNoAuthTokenRequest)
{
    // Both the id and the token are stored here; the tests further down that store the id alone do
    // not check how many token requests are sent.
    world.preferences->SetString(TokenLoader::ClientIdKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
    world.preferences->SetString(TokenLoader::TokenKey, "stored-token");
    world.AnswerLaunch(Unlocked({1, 2}, {1}));
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());
    EXPECT_EQ(world.CountSentTo("/auth_token"), 0);
    EXPECT_EQ(world.CountSentTo("/title"), 1);
    EXPECT_EQ(TokenLoader::Instance().Token(), "stored-token");
}

TEST_F(TitleScreenTest, ARefusedAuthTokenGivenUpLeavesTheTitleInert)
{
    AuthTokenResponse refused;
    refused.AppStatusCode = AppStatusCode::UserError;
    refused.AppMessage = "だめです";
    // Only the token request is scripted, as the launch must stop before it reaches the title
    // request.
    world.Answer("/auth_token", refused);
    world.Start();
    // The communicator tells the server's message; then the launch offers to try again.
    EXPECT_EQ(world.AnswerDialog().body, "だめです");
    HomeWorld::Dialog retry = world.AnswerDialog(false);
    EXPECT_EQ(retry.title, "エラー");
    EXPECT_NE(retry.body.find("リトライしますか？"), std::string::npos);
    // Thirty frames give a wrongly continued launch time to show itself before the checks that
    // nothing happened.
    world.Frames(30);
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
    EXPECT_FALSE(SaveData::Instance());
    EXPECT_FALSE(TitlePresenter::OnceVisited());
    EXPECT_EQ(world.CountSentTo("/title"), 0);
    // Nothing is subscribed: a tap anywhere changes nothing.
    ASSERT_TRUE(world.FramesUntil([&] { return world.App()->ModalPresenters().empty(); }));
    world.input.TapAt({540.0f, 960.0f});
    world.Frames(30);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
}

TEST_F(TitleScreenTest, FirstTapAsksThePrivacyPolicyOnceThenPlaysTheOpeningAndShowsTheMenu)
{
    world.AnswerLaunch(Unlocked({1}));
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());
    // Clears what the launch played, so that the first entry checked at the end is a sound made
    // after the title was ready.
    world.sounds->played.clear();
    IInterfaceSounds::Install(world.sounds);

    world.input.Tap("TitleView/Canvas/TapStart");
    HomeWorld::Dialog privacy = world.AnswerDialog();
    EXPECT_EQ(privacy.title, "プライバシーポリシー");
    EXPECT_TRUE(
        world.FramesUntil([&] { return world.preferences->GetInt(TitlePresenter::IsAgreedPrivacyPolicyKey) == 1; }));

    // The opening: story 1 over the blind inside the movie dialog, then the movie to its end.
    ASSERT_TRUE(world.FramesUntil([&] { return !world.player->played.empty(); }));
    EXPECT_EQ(world.player->played[0].storyId, 1);
    EXPECT_FALSE(world.player->played[0].canProceedNext);
    EXPECT_TRUE(world.player->played[0].hasAssetMap);
    // Allows 1200 frames, since the whole opening has to play out before the screen is idle.
    ASSERT_TRUE(world.FramesUntil([&] { return world.Idle(); }, 60 * 20));
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(View()->LastUnlockedStory());
    EXPECT_EQ(View()->LastUnlockedStory()->Id(), 1);
    EXPECT_FALSE(TapStartShown());
    ASSERT_FALSE(world.sounds->played.empty());
    EXPECT_EQ(world.sounds->played.front(), "Ok1");
}

TEST_F(TitleScreenTest, APlayerWhoReadStoriesGetsTapToStartOnceThenTheMenuAtOnce)
{
    // With consent stored and story 1 finished, the tap has neither a policy to ask about nor an
    // opening to play, so it leads straight to the menu.
    world.preferences->SetInt(TitlePresenter::IsAgreedPrivacyPolicyKey, 1);
    world.preferences->SetString(TokenLoader::ClientIdKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
    world.preferences->SetInt(SaveData::NextReadStoryIdKey, 2);
    world.AnswerLaunch(Unlocked({1, 2}, {1}));
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());
    EXPECT_TRUE(TapStartShown());
    world.input.Tap("TitleView/Canvas/TapStart");
    ASSERT_TRUE(world.FramesUntil([&] { return !TapStartShown() && world.Idle(); }));
    EXPECT_FALSE(world.OpenDialog());
    EXPECT_TRUE(world.player->played.empty());
    ASSERT_TRUE(View()->LastUnlockedStory());
    EXPECT_EQ(View()->LastUnlockedStory()->Id(), 2);
}

TEST_F(TitleScreenTest, DataDeletionAsksFirstThenForgetsTheStoreAndTheClientId)
{
    world.AnswerLaunch(Unlocked({1, 2}, {1}));
    world.preferences->SetInt(TitlePresenter::IsAgreedPrivacyPolicyKey, 1);
    world.preferences->SetString(TokenLoader::ClientIdKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
    world.preferences->SetInt(SaveData::NextReadStoryIdKey, 2);
    world.Start();
    ASSERT_TRUE(world.UntilTitleReady());
    world.input.Tap("TitleView/Canvas/TapStart");
    ASSERT_TRUE(world.FramesUntil([&] { return !TapStartShown() && world.Idle(); }));

    world.input.Tap("TitleView/Canvas/DeleteData");
    HomeWorld::Dialog declined = world.AnswerDialog(false);
    EXPECT_EQ(declined.title, "確認");
    EXPECT_EQ(world.preferences->GetInt(TitlePresenter::IsAgreedPrivacyPolicyKey), 1);
    // Declining must leave the id as it was; value_or turns a missing id into a text of size 0,
    // which fails the check without a throw.
    EXPECT_TRUE(TokenLoader::Instance().ClientId().value_or("").size() == 36);

    // The second tap waits until the declined dialog has gone and the screen takes input again.
    ASSERT_TRUE(world.FramesUntil([&] { return world.Idle(); }));
    world.input.Tap("TitleView/Canvas/DeleteData");

    world.AnswerDialog(true);
    // The deletion is awaited through the stored id, because the key may still be there in the
    // frame the dialog is answered.
    ASSERT_TRUE(world.FramesUntil([&] { return !world.preferences->HasKey(TokenLoader::ClientIdKey); }));
    EXPECT_FALSE(world.preferences->HasKey(TitlePresenter::IsAgreedPrivacyPolicyKey));
    EXPECT_FALSE(world.preferences->HasKey(TokenLoader::ClientIdKey));
    // Accepts an absent id as well as an empty one.
    EXPECT_EQ(TokenLoader::Instance().ClientId().value_or(""), "");
    EXPECT_EQ(TokenLoader::Instance().Token(), "");
}

} // namespace
} // namespace ostrel::testing
