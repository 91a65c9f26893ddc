/*
 * Reads a story with a choice, and then the story after it, in the real player against a server
 * process on this machine. The fixture starts the server, points the connection at it and loads
 * the client's master data; the test then gets a token, loads the save data and plays. Answers
 * arrive in real time while the game runs on virtual frames, so waiting goes through RealUntil,
 * which mixes frames with short sleeps. The client, save data and connection are process-wide
 * state, which the destructor resets.
 */
#include "ReadingWorld.h"
#include "StageWorld.h"

#include "story/StoryPlayDialogPresenter.h"
#include "story/StoryTitleAnimationDialogPresenter.h"

#include "savedata/SaveData.h"
#include "savedata/ServerRequiredSaveData.h"

#include "server/Connection.h"
#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/requests/CreateUserSurveysRequest.h"
#include "server/responses/AuthTokenResponse.h"
#include "server/responses/CreateUserSurveysResponse.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "framework/MessageDialogPresenter.h"

#include "engine/assets/TextAsset.h"
#include "engine/services/RecordingLocalNotifications.h"
#include "engine/ui/Text.h"

#include "DevServerProcess.h"
#include "GameMaster.h"
#include "ServerTestSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace ostrel {
namespace {

using testing::MakeParagraph;
using testing::ParagraphCells;
using testing::ReadingWorld;

// With a group alone the line is the one that offers the choice; with a condition as well it is
// tied to the option of that number, as "はい。" is to option 1 of group 7.
Paragraph Line(const std::string& message, int32_t group = 0, int32_t condition = 0)
{
    ParagraphCells cells;
    cells.message = message;
    Paragraph paragraph = MakeParagraph(cells);
    paragraph.TalkSelectionGroupId = group;
    paragraph.ConditionTalkSelectionNum = condition;
    return paragraph;
}

// The server's master data, with what only the client reads: the sub-chapter of the stories.
std::vector<uint8_t> ClientMaster()
{
    std::vector<MasterChapter> chapters {{1, 10, "第一章", "icon/1", "c1", "bg/1", "", "share ticket", "share story"}};
    std::vector<MasterSubChapter> subChapters {{1, 1, 0, "第一章", "はじまりの町", 1001, 1007}};
    // Each story names the next one to unlock: 1001, 1002, 1003, 1004. Story 1002 carries talk
    // group 7, whose two options are rows 71 and 72, and takes one ticket.
    std::vector<MasterStory> stories {{1001, "はじまり", 1, 1, 1, "thumb/1001", 1002, "s1001", 0, 0, "start", ""},
        {1002, "選択", 1, 1, 2, "thumb/1002", 1003, "s1002", 7, 1, "start", ""},
        {1003, "つづき", 1, 1, 3, "thumb/1003", 1004, "s1003", 0, 1, "start", ""},
        {1004, "つぎ", 1, 1, 4, "thumb/1004", 1005, "s1004", 0, 1, "start", ""}};
    std::vector<MasterTalkSelection> selections {
        {71, 7, 1, "はい", 5, 0, 0, 0, 0}, {72, 7, 2, "いいえ", 0, 5, 0, 0, 0}};
    DatabaseBuilder builder;
    builder.Append(chapters).Append(subChapters).Append(stories).Append(selections);
    return builder.Build();
}

// The story player reading against the stand-in server over loopback: frames run while the
// server answers in real time.
class ReadingEndToEndTest : public ::testing::Test {
protected:
    ReadingEndToEndTest()
    {
        auto bytes = testing::GameMasterFile();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server is started on it.
        std::ofstream(folder / "master.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        server = std::make_unique<testing::DevServerProcess>(folder / "master.bin", folder / "game.db");
        // The address is known only once the server runs, so the settings come after it and before
        // the connection is set up.
        settings = std::make_unique<testing::ServerTestSettings>(
            std::map<std::string, std::string> {{"ApiBaseUrl", server->BaseUrl()}});
        _previousNotifications = engine::LocalNotifications::Install(notifications);
        // Tokens live in a singleton; a fresh one keeps those of an earlier test out.
        TokenLoader::Instance() = TokenLoader();
        Connection::ClearDestination();
        Connection::Setup();
        Application::Instance()->SetServer(std::make_shared<ServerCommunicator>());
        world.assets->Add("Master/MasterData_game", engine::TextAsset(ClientMaster()));
        Real(MasterManager::Instance().LoadAsync("game"));
    }
    // The body runs while the members still exist, so the singletons are cleared before the world
    // and the server go.
    ~ReadingEndToEndTest() override
    {
        SaveData::SetInstance(nullptr);
        TokenLoader::Instance() = TokenLoader();
        Connection::ClearDestination();
        engine::LocalNotifications::Install(_previousNotifications);
    }

    bool RealUntil(const std::function<bool()>& done, bool tapThrough = false)
    {
        // The limit is in real time, as the number of frames that pass before an answer is not
        // fixed.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            auto player = world.Top<StoryPlayDialogPresenter>();
            // Taps on every tenth frame, and only while the player is the top dialog: with a
            // prompt above it the pointer is null. An open choice is left alone, so that the test
            // picks the option itself.
            if (tapThrough && i % 10 == 9 && player && !player->View()->TalkSelectionsView()->GetNode().ActiveSelf())
                world.TapStage();
            world.Frame();
            // Gives the server time to answer instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done()) << "not done in time";
        return done();
    }
    template <class T> T Real(engine::Task<T> task)
    {
        RealUntil([&] { return task.IsCompleted(); });
        return task.GetResult();
    }

    // Members are destroyed in reverse order, so the folder goes last, after the server that uses
    // files in it.
    testing::TempFolder folder;
    ReadingWorld world;
    std::unique_ptr<testing::DevServerProcess> server;
    std::unique_ptr<testing::ServerTestSettings> settings;
    std::shared_ptr<engine::RecordingLocalNotifications> notifications
        = std::make_shared<engine::RecordingLocalNotifications>();

private:
    std::shared_ptr<engine::LocalNotifications> _previousNotifications;
};

TEST_F(ReadingEndToEndTest, AStoryWithAChoiceReadToItsEndUnlocksTheNextWhichFollowsAtOnce)
{
    auto& tokens = TokenLoader::Instance();
    // A new client id for each run, followed by the token that is stored for the requests below.
    tokens.SaveClientId(TokenLoader::GenerateNewClientId());
    Real(tokens.LoadAsync(*tokens.ClientId()));
    AuthTokenResponse auth = Real(ServerCommunicator::Current().Communicate(AuthTokenRequest()));
    // An ASSERT, because the token is dereferenced next.
    ASSERT_EQ(auth.AppStatusCode, AppStatusCode::OK);
    tokens.StoreToken(*auth.AuthToken);
    // The survey answered, so the finish stays in the story.
    Real(ServerCommunicator::Current().Communicate(CreateUserSurveysRequest(8, "はい")));
    SaveData::SetInstance(Real(ServerRequiredSaveData::CreateInstanceAndLoad()));
    auto data = SaveData::Instance();
    // As the story select would: the story opened, its ticket spent.
    ASSERT_TRUE(Real(data->UnlockStory(1, 1002)));
    ASSERT_TRUE(Real(data->ConsumeTicket(1, 1002)));
    // Counted after the ticket for 1002 is spent; the check after the next story's ticket expects
    // exactly one less.
    const int32_t tickets = data->CurrentTicketCount();
    ASSERT_GT(tickets, 0);

    Story story;
    story.Id = 1002;
    story.Paragraphs
        = {Line("朝。"), Line("どうする？", 7), Line("はい。", 7, 1), Line("いいえ。", 7, 2), Line("終わり。")};
    world.AddScenario(story);
    Story next;
    next.Id = 1003;
    next.Paragraphs = {Line("つづき。"), Line("また明日。")};
    world.AddScenario(next);
    const auto& stories = MasterManager::Instance().Database()->MasterStoryTable();
    auto closing = world.Play(std::make_shared<StoryPlayDialogModel>(story, stories.FindById(1002)), true, true);
    auto player = world.Player();
    ASSERT_TRUE(player);

    StoryPlayTalkSelectionsView& list = *player->View()->TalkSelectionsView();
    // The options being visible is not enough: the frozen count must also be back to zero before
    // one is tapped.
    ASSERT_TRUE(RealUntil([&] { return list.GetNode().ActiveSelf() && player->FrozenCount() == 0; }, true));
    // Buttons count from zero, so this is the second option, row 72, which the save data must list
    // afterwards.
    world.input.Tap(list.Button(1)->GetNode());
    ASSERT_TRUE(RealUntil([&] { return world.Top<MessageDialogPresenter>() != nullptr; }, true));
    // Lets the prompt settle before its text is read and its button tapped.
    world.Frames(30);
    const engine::Node& prompt = world.Top<MessageDialogPresenter>()->DialogView()->GetNode();
    EXPECT_EQ(prompt.Find("WindowCanvas/Window/Body")->GetComponent<engine::Text>()->GetText(),
        "続けて読みますか？\n\n※『手鏡』を消費します");
    EXPECT_TRUE(data->CheckFinishedRead(1, 1002));
    EXPECT_TRUE(data->CheckUnlocked(1, 1003)) << "unlocked by the finish, before the prompt";
    EXPECT_EQ(data->UserChapters().at(0)->SelectedTalkSelectionIds(), std::vector<int32_t>({72}));
    EXPECT_EQ(SaveData::NextReadStoryId(), 1003);
    for (ButtonView* button : prompt.GetComponentsInChildren<ButtonView>())
        if (button->GetNode().Name() == "OkButton")
            world.input.Tap(button->GetNode());
    LocatorParameters result = Real(std::move(closing));
    ASSERT_TRUE(result.Get<bool>(StoryPlayDialogPresenter::ResultParameterKeys::ProceedNext));

    // The server kept it all.
    Real(SaveData::Reload());
    // Fetched again, so that the checks read the instance in place after the reload.
    data = SaveData::Instance();
    EXPECT_TRUE(data->CheckUnlocked(1, 1003));
    EXPECT_TRUE(data->CheckFinishedRead(1, 1002));

    // As the story select does on "ProceedNext": the next story's ticket, then the story.
    ASSERT_TRUE(Real(data->ConsumeTicket(1, 1003)));
    EXPECT_EQ(data->CurrentTicketCount(), tickets - 1);
    auto chained = world.Play(std::make_shared<StoryPlayDialogModel>(next, stories.FindById(1003)), true, true);
    auto second = world.Player();
    ASSERT_TRUE(second);
    EXPECT_FALSE(world.Top<StoryTitleAnimationDialogPresenter>()) << "no title animation";
    // The notice showing the title of 1003 tells that the second story is really on screen.
    ASSERT_TRUE(RealUntil(
        [&] { return second->View()->GetStoryPlayView()->LeftTopStoryNotice()->Text()->GetText() == "つづき"; }));
    // Either a prompt or the closing of the dialog counts as the end of this story.
    ASSERT_TRUE(
        RealUntil([&] { return world.Top<MessageDialogPresenter>() != nullptr || chained.IsCompleted(); }, true));
    EXPECT_TRUE(data->CheckFinishedRead(1, 1003));
    EXPECT_TRUE(data->CheckUnlocked(1, 1004));
}

} // namespace
} // namespace ostrel
