#include "HomeWorld.h"

#include "home/StorySelectPresenter.h"
#include "home/TitlePresenter.h"

#include "savedata/SaveData.h"

#include "DevServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace ostrel::testing {
namespace {

// A fresh install against the stand-in server on loopback, over the real HTTP stack: through the
// privacy policy and the first-launch opening to the title's menu, then into the story select,
// where a ticket is spent on a story and the story is read.
class HomeEndToEndTest : public ::testing::Test {
protected:
    HomeEndToEndTest()
    {
        auto bytes = HomeWorld::MasterDataFile();
        std::ofstream(folder.Path() / "master.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        server = std::make_unique<DevServerProcess>(folder.Path() / "master.bin", folder.Path() / "game.db");
        world = std::make_unique<HomeWorld>(
            HomeWorld::Transport::Curl, std::map<std::string, std::string> {{"ApiBaseUrl", server->BaseUrl()}});
    }

    TempFolder folder;
    std::unique_ptr<DevServerProcess> server;
    std::unique_ptr<HomeWorld> world;
};

TEST_F(HomeEndToEndTest, FreshInstallThroughTheOpeningToATicketSpentAndAStoryRead)
{
    HomeWorld& w = *world;
    w.player->finishReadings = true;
    w.Start();
    ASSERT_TRUE(w.FramesUntil(
        [&] { return w.CurrentScreen() == "TitlePresenter" && w.Idle() && SaveData::Instance(); }, 60 * 60));
    ASSERT_EQ(SaveData::NextReadStoryId(), 1);

    w.input.Tap("TitleView/Canvas/TapStart");
    EXPECT_EQ(w.AnswerDialog().title, "プライバシーポリシー");
    ASSERT_TRUE(w.FramesUntil([&] { return !w.player->played.empty(); }, 60 * 60));
    EXPECT_EQ(w.player->played[0].storyId, 1);
    // The movie plays to its end; then the menu offers the story the opening unlocked.
    ASSERT_TRUE(w.FramesUntil([&] { return w.Idle() && SaveData::NextReadStoryId() == 2; }, 60 * 60));
    w.Frames(40);

    w.input.Tap("TitleView/Canvas/Menu/StorySelectButton");
    ASSERT_TRUE(w.FramesUntil([&] { return w.Page<StorySelectPresenter>() && w.Idle(); }, 60 * 60));
    auto saveData = SaveData::Instance();
    const int32_t tickets = saveData->CurrentTicketCount();
    ASSERT_GT(tickets, 0);
    ASSERT_TRUE(saveData->CheckUnlocked(1, 2));
    ASSERT_FALSE(saveData->CheckConsumedTicket(1, 2));

    // The list: the header cell of sub-chapter 11, then the cells of stories 1 and 2.
    w.Frames(10);
    std::vector<engine::Node*> cells
        = w.Page<StorySelectPresenter>()->StoryView()->StoryListView().CellsRoot().GetNode().Children();
    ASSERT_GE(cells.size(), 3u);
    w.input.Tap(*cells[2]->Children().front());
    HomeWorld::Dialog confirmation = w.AnswerDialog();
    EXPECT_EQ(confirmation.body, StorySelectPresenter::ConfirmationBody("選択", true));
    ASSERT_TRUE(w.FramesUntil(
        [&] {
            auto page = w.Page<StorySelectPresenter>();
            return w.player->played.size() == 2 && w.Idle() && page && page->FrozenCount() == 0;
        },
        60 * 60));
    EXPECT_EQ(w.player->played[1].storyId, 2);
    EXPECT_TRUE(SaveData::Instance()->CheckConsumedTicket(1, 2));
    EXPECT_TRUE(SaveData::Instance()->CheckFinishedRead(1, 2));
    EXPECT_EQ(SaveData::Instance()->CurrentTicketCount(), tickets - 1);
}
} // namespace
} // namespace ostrel::testing
