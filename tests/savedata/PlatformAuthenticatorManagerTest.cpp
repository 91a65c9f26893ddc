/*
 * Exercises the state machine that settles which client id a launch uses: the one stored locally,
 * a new one, or one found in the cloud save. A table of launches prepares the store and a
 * recording game service, scripts the player's answers, and compares the path of states, the id,
 * the flag, the cloud content and the dialogs shown. Separate tests then repeat launches on one
 * device, check the form of the saved game, and go through the real dialog instead of the scripted
 * one.
 */
#include "savedata/PlatformAuthenticatorManager.h"
#include "savedata/SavedGameCommunicator.h"
#include "savedata/SavedGameIdentifier.h"

#include "server/TokenLoader.h"

#include "engine/serial/Utf16.h"
#include "engine/services/RecordingGameService.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace ostrel {
namespace {

using testing::SaveDataWorld;
using State = PlatformAuthenticatorManager::State;

// The manager with the player's answers scripted and the server's account answer given.
class ScriptedManager final : public PlatformAuthenticatorManager {
public:
    // Answers are used from front to back, one for each dialog. Once they run out, every further
    // dialog is declined.
    std::deque<bool> answers;
    std::vector<std::string> shown;
    UserShowResponse account;
    int accountRequests = 0;

protected:
    engine::Task<bool> ShowModal(std::string title, std::string body) override
    {
        // Title and body are joined with a bar, the form the expected dialog texts below are
        // written in. The returned task is already complete, so a scripted run never waits for
        // input.
        shown.push_back(title + "|" + body);
        bool answer = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return engine::Task<bool>::FromResult(answer);
    }
    engine::Task<UserShowResponse> GetOldAccountInfoFromServer(std::string) override
    {
        ++accountRequests;
        return engine::Task<UserShowResponse>::FromResult(account);
    }
};

enum class Result { Local, New, Cloud };

struct CloudCase {
    const char* name;
    // Before the run: the store and the cloud.
    std::function<void(engine::PreferenceStore&, engine::RecordingGameService&)> before;
    std::deque<bool> answers;
    // The whole path of one run, in order and including the starting state, so an extra or skipped
    // state fails the case.
    std::vector<State> states;
    Result result;
    // "FlagForSaveClientId" afterwards.
    bool flag;
    // The cloud afterwards: none, "result" (the id returned) or "cloud" (unchanged C).
    const char* cloud;
    // The story to go on with: 3 when the cloud account is restored with a known last story, 1 for
    // a new id or an unusable account, and 0 when the local id is kept.
    int32_t nextReadStoryId;
    std::vector<std::string> dialogs;
};

void PrintTo(const CloudCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr const char* Local = "11111111-1111-4111-8111-111111111111";
constexpr const char* Cloud = "22222222-2222-4222-8222-222222222222";

// The cloud holds the id as UTF-16 little-endian without a byte order mark.
std::vector<uint8_t> Utf16(const char* id)
{
    return engine::serial::EncodeUtf16Le(id);
}

// Nothing is prepared: no local id and an empty cloud are what a first launch meets.
void FirstInstall(engine::PreferenceStore&, engine::RecordingGameService&)
{
}
void SignInRefused(engine::PreferenceStore&, engine::RecordingGameService& game)
{
    game.playerSignsIn = false;
}
void CloudHoldsAnId(engine::PreferenceStore&, engine::RecordingGameService& game)
{
    game.bytes = Utf16(Cloud);
}
// An id already in the store is what makes a launch count as an upgrade.
void Upgraded(engine::PreferenceStore& store, engine::RecordingGameService&)
{
    store.SetString("clientId", Local);
}

const std::string NoConnection
    = "クラウド連携 エラー|クラウドに接続できませんでした。\n新しいプレイデータで遊びますか？";
const std::string UseCloud
    = "クラウド連携 確認|クラウド上に以前のプレイデータがみつかりました。\n以前のプレイデータで遊びますか？";
const std::string UseCloudNamed
    = "クラウド連携 確認|以下のプレイデータがクラウド上に保存されています\nプレイヤー名：霧野 "
      "灯里\nこのプレイデータで遊びますか？";
const std::string Overwrite
    = "クラウド連携 確認|新しいプレイデータで遊びますか？\n\nクラウド上のプレイデータが上書きされますが\n本"
      "当によろしいでしょうか？";

class CloudIdTest : public ::testing::TestWithParam<CloudCase> {
protected:
    // Members are initialised in declaration order, so game already exists when it is installed by
    // the initialiser of _previousGame, which has to stay declared after it. The token loader is
    // global and is reset to drop an id left by an earlier test.
    CloudIdTest() : _previousGame(engine::GameService::Install(game)) { TokenLoader::Instance() = TokenLoader(); }
    ~CloudIdTest() override { engine::GameService::Install(_previousGame); }

    SaveDataWorld w;
    std::shared_ptr<engine::RecordingGameService> game = std::make_shared<engine::RecordingGameService>();
    ScriptedManager manager;

private:
    std::shared_ptr<engine::GameService> _previousGame;
};

TEST_P(CloudIdTest, RunsTheStatesToTheClientId)
{
    const CloudCase& c = GetParam();
    auto& store = *w.world.preferences;
    // The store and the cloud must be prepared before LoadClientId runs, since its path depends on
    // what it finds there.
    c.before(store, *game);
    manager.answers = c.answers;
    manager.account.AppStatusCode = AppStatusCode::OK;
    manager.account.User = SaveDataWorld::Player(20);
    manager.account.LastReadStoryId = 3;
    // The row's name selects the account answer. For a server error the answer is first emptied
    // and its status set afterwards, as the reset would wipe the status. An unknown story, 999,
    // makes the run fall back to story 1.
    if (std::string(c.name).find("ServerError") != std::string::npos)
        manager.account = UserShowResponse {};
    if (std::string(c.name).find("UnknownStory") != std::string::npos)
        manager.account.LastReadStoryId = 999;
    if (std::string(c.name).find("ServerError") != std::string::npos)
        manager.account.AppStatusCode = AppStatusCode::Error;

    std::string id = w.Await(manager.LoadClientId());

    EXPECT_EQ(manager.StateHistories(), c.states);
    switch (c.result) {
    case Result::Local:
        EXPECT_EQ(id, Local);
        break;
    case Result::Cloud:
        EXPECT_EQ(id, Cloud);
        break;
    case Result::New:
        // A new id is random, so only its length is checked, the 36 characters of a hyphenated
        // UUID, and that it is neither of the known ids.
        EXPECT_EQ(id.size(), 36u);
        EXPECT_NE(id, Local);
        EXPECT_NE(id, Cloud);
        break;
    }
    EXPECT_EQ(TokenLoader::Instance().GetClientId(), id) << "the id in use is the stored one";
    EXPECT_EQ(PlatformAuthenticatorManager::IsFlagForSaveClientIdOn(), c.flag);
    std::string cloud = c.cloud;
    if (cloud == "none") {
        EXPECT_FALSE(game->bytes.has_value());
    } else {
        // "cloud" expects the id placed there beforehand to be untouched; "result" expects the id
        // this run returned.
        EXPECT_EQ(game->bytes, Utf16(cloud == "cloud" ? Cloud : id.c_str()));
    }
    EXPECT_EQ(SaveData::NextReadStoryId(), c.nextReadStoryId);
    EXPECT_EQ(manager.shown, c.dialogs);
}

// Without a local id each path starts 0, 1, 3, 5. An empty cloud leads to 7, which writes the new
// id; a failed connection leads to 9, where declining goes back to 3 and confirming ends in 6; a
// found id leads through 8 to the question in 10. Declining there asks in 11 whether to overwrite:
// yes goes to 7, no returns to 10. With a local id the path is 0 to 4 with no dialog, and another
// id in the cloud is left alone.
INSTANTIATE_TEST_SUITE_P(Launches, CloudIdTest,
    ::testing::Values(CloudCase {"FirstInstallEmptyCloud", FirstInstall, {}, {State(0), State(1), State(3), State(5), State(7)},
                          Result::New, false, "result", 1, {}},
        CloudCase {"SignInRefusedNewId", SignInRefused, {true},
            {State(0), State(1), State(3), State(5), State(9), State(6)}, Result::New, true, "none", 1, {NoConnection}},
        CloudCase {"SignInRefusedTriesAgain", SignInRefused, {false, true},
            {State(0), State(1), State(3), State(5), State(9), State(3), State(5), State(9), State(6)}, Result::New, true,
            "none", 1, {NoConnection, NoConnection}},
        CloudCase {"CloudAccountRestored", CloudHoldsAnId, {true},
            {State(0), State(1), State(3), State(5), State(8), State(10)}, Result::Cloud, false, "cloud", 3,
            {UseCloudNamed}},
        CloudCase {"CloudAccountServerError", CloudHoldsAnId, {true},
            {State(0), State(1), State(3), State(5), State(8), State(10)}, Result::Cloud, false, "cloud", 1, {UseCloud}},
        CloudCase {"CloudAccountUnknownStory", CloudHoldsAnId, {true},
            {State(0), State(1), State(3), State(5), State(8), State(10)}, Result::Cloud, false, "cloud", 1,
            {UseCloudNamed}},
        CloudCase {"CloudDeclinedAndOverwritten", CloudHoldsAnId, {false, true},
            {State(0), State(1), State(3), State(5), State(8), State(10), State(11), State(7)}, Result::New, false,
            "result", 1, {UseCloudNamed, Overwrite}},
        CloudCase {"CloudDeclinedTwiceThenKept", CloudHoldsAnId, {false, false, true},
            {State(0), State(1), State(3), State(5), State(8), State(10), State(11), State(10)}, Result::Cloud, false,
            "cloud", 3, {UseCloudNamed, Overwrite, UseCloudNamed}},
        CloudCase {"UpgradeEmptyCloud", Upgraded, {}, {State(0), State(1), State(2), State(3), State(4)}, Result::Local,
            false, "result", 0, {}},
        CloudCase {"UpgradeCloudHoldsAnother",
            [](engine::PreferenceStore& store, engine::RecordingGameService& game) {
                Upgraded(store, game);
                CloudHoldsAnId(store, game);
            },
            {}, {State(0), State(1), State(2), State(3), State(4)}, Result::Local, false, "cloud", 0, {}},
        CloudCase {"UpgradeWriteFailsKeepsTheFlag",
            [](engine::PreferenceStore& store, engine::RecordingGameService& game) {
                // The write to the cloud cannot be committed, so the cloud stays empty and the
                // flag stays on; when the write succeeds, as in UpgradeEmptyCloud, it ends off.
                Upgraded(store, game);
                game.commitFails = true;
            },
            {}, {State(0), State(1), State(2), State(3), State(4)}, Result::Local, true, "none", 0, {}}),
    [](const ::testing::TestParamInfo<CloudCase>& info) { return std::string(info.param.name); });

TEST_F(CloudIdTest, TheSecondLaunchChecksTheCloudOnceMoreAndTheThirdNotAtAll)
{
    // The first launch creates the id and writes it to the cloud. The second finds it stored and
    // so takes the same path as an upgrade.
    std::string first = w.Await(manager.LoadClientId());
    EXPECT_EQ(game->bytes, Utf16(first.c_str()));
    EXPECT_EQ(w.world.preferences->HasKey("PlatformAuthenticatorChecked"), false) << "wiped with the new id";

    game->calls.clear();
    EXPECT_EQ(w.Await(manager.LoadClientId()), first);
    EXPECT_EQ(manager.StateHistories(), (std::vector {State(0), State(1), State(2), State(3), State(4)}));
    EXPECT_FALSE(PlatformAuthenticatorManager::IsFlagForSaveClientIdOn());

    game->calls.clear();
    // Signed out and with the recorded calls cleared, any use of the game service by the third
    // launch would show. The path ends at state 2, and the history holds this run only.
    game->signedIn = false;
    EXPECT_EQ(w.Await(manager.LoadClientId()), first);
    EXPECT_EQ(manager.StateHistories(), (std::vector {State(0), State(1), State(2)}));
    EXPECT_TRUE(game->calls.empty()) << "the game service is not asked";
}

TEST_F(CloudIdTest, TheSavedGameIsNamedByTheApplicationAndHoldsUtf16WithTheTimeAsDescription)
{
    EXPECT_EQ(SavedGameIdentifier::Name(), "global_id_com_example_ostrel");
    // The communicator is used directly here, without the manager's states that would sign in
    // first.
    game->signedIn = true;
    SavedGameCommunicator communicator;
    // The second value tells whether the read worked. An empty id with true means that nothing was
    // written yet; an empty id with false, as at the end of this test, means that the read failed.
    EXPECT_EQ(w.Await(communicator.ReadAppGlobalId()), (std::pair<std::string, bool>("", true)))
        << "a game never written reads as the empty id";
    EXPECT_FALSE(w.Await(communicator.WriteAppGlobalId(""))) << "an empty id is refused";
    // The two calls are those of the read above, so the refused write added none.
    EXPECT_TRUE(game->calls.size() == 2u) << "without opening the game";
    EXPECT_TRUE(w.Await(communicator.WriteAppGlobalId("id-あ")));
    // あ is U+3042, stored low byte first as 42 30.
    EXPECT_EQ(game->bytes, (std::vector<uint8_t> {'i', 0, 'd', 0, '-', 0, 0x42, 0x30}));
    // The description is the game clock's time down to the minute, here 21:00 on 2024-03-15.
    EXPECT_EQ(game->description, "202403152100");
    EXPECT_EQ(w.Await(communicator.ReadAppGlobalId()), (std::pair<std::string, bool>("id-あ", true)));
    game->readFails = true;
    EXPECT_EQ(w.Await(communicator.ReadAppGlobalId()), (std::pair<std::string, bool>("", false)));
}

TEST_F(CloudIdTest, TheRealDialogConfirmsWithOkAndDeclinesWithClose)
{
    PlatformAuthenticatorManager real;
    game->playerSignsIn = false;
    // The task is kept and not awaited yet, because it stays pending until the test has dealt with
    // the dialogs.
    auto run = real.LoadClientId();
    // Declined with the close button: the cloud is tried again and the dialog comes back.
    w.world.FramesUntil([&] { return w.server.OpenDialog().has_value(); });
    w.world.Frames(15);
    w.world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton");
    // The first dialog comes after the five states 0, 1, 3, 5, 9. Declining adds 3 and 5, so a
    // size above 6 shows that the second attempt is under way before its dialog is answered.
    w.world.FramesUntil([&] { return real.StateHistories().size() > 6; });
    EXPECT_EQ(w.server.AnswerDialog().body, "クラウドに接続できませんでした。\n新しいプレイデータで遊びますか？");
    EXPECT_EQ(w.Await(std::move(run)).size(), 36u);
    EXPECT_EQ(real.StateHistories().back(), State::GenerateNewClientIdKeepCloudId);
}

} // namespace
} // namespace ostrel
