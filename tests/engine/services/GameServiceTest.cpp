/*
 * Drives a saved-game service that keeps games as files in a folder, following one through
 * sign-in, Open, Commit, Read and Delete. Operations hand back tasks, and Done takes the result on
 * the spot, so no frame loop is needed here. Each test points the service at a "cloud" folder
 * inside a temporary one, which lets it inspect the disk directly or plant something there. Calls
 * other than sign-in depend on a successful Authenticate on the same service object.
 */
#include "engine/services/FolderGameService.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using ostrel::testing::TempFolder;

// The task must already have finished when it arrives. EXPECT_TRUE records a failure but does not
// return, so GetResult is called even on a pending task.
template <class T> T Done(Task<T> task)
{
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
}

TEST(FolderGameServiceTest, ASavedGameNeverWrittenReadsAsNoBytesAndACommitOutlivesTheService)
{
    TempFolder folder;
    {
        FolderGameService service(folder / "cloud", true);
        EXPECT_TRUE(Done(service.Authenticate()));
        auto opened = Done(service.Open("global_id_com_example", SavedGameConflictPolicy::LongestPlaytime));
        ASSERT_TRUE(opened.Succeeded());
        auto empty = Done(service.Read(opened.value));
        ASSERT_TRUE(empty.Succeeded());
        EXPECT_TRUE(empty.value.empty());
        EXPECT_EQ(Done(service.Commit(opened.value, "202403152105", {'a', 0, 'b', 0})), SavedGameStatus::Success);
    }
    // A second service on the same folder plays the next run: the bytes come back from disk, but
    // the sign-in does not carry over and must be repeated.
    FolderGameService again(folder / "cloud", true);
    EXPECT_FALSE(again.IsAuthenticated());
    EXPECT_TRUE(Done(again.Authenticate()));
    auto opened = Done(again.Open("global_id_com_example", SavedGameConflictPolicy::LongestPlaytime));
    EXPECT_EQ(opened.value.description, "202403152105");
    // The zero bytes inside the data show that it is not cut short as a C string would be.
    EXPECT_EQ(Done(again.Read(opened.value)).value, (std::vector<uint8_t> {'a', 0, 'b', 0}));
    EXPECT_EQ(TempFolder::Mode(folder / "cloud" / "global_id_com_example.data"), 0600u);
    EXPECT_EQ(Done(again.Delete(opened.value)), SavedGameStatus::Success);
    EXPECT_TRUE(Done(again.Read(opened.value)).value.empty());
}

TEST(FolderGameServiceTest, NothingButSignInWorksForAPlayerWhoRefusesToSignIn)
{
    TempFolder folder;
    FolderGameService service(folder / "cloud", false);
    EXPECT_FALSE(Done(service.Authenticate()));
    EXPECT_EQ(
        Done(service.Open("game", SavedGameConflictPolicy::LongestPlaytime)).status, SavedGameStatus::NotSignedIn);
    EXPECT_EQ(Done(service.Commit({"game", ""}, "d", {1})), SavedGameStatus::NotSignedIn);
    // A refused commit must leave no trace, not even the folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "cloud"));
}

TEST(FolderGameServiceTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    TempFolder folder;
    FolderGameService service(folder / "cloud", true);
    Done(service.Authenticate());
    // The last name consists of harmless letters, so its length of 101 is the only ground for
    // refusing it.
    for (std::string name :
        std::vector<std::string> {"", "../escape", "/etc/passwd", ".hidden", "a/b", "..", std::string(101, 'x')}) {
        EXPECT_EQ(
            Done(service.Open(name, SavedGameConflictPolicy::LongestPlaytime)).status, SavedGameStatus::InvalidName)
            << name;
        // The saved game is built by hand, without Open, so Commit has to check the name itself.
        EXPECT_EQ(Done(service.Commit({name, ""}, "d", {1})), SavedGameStatus::InvalidName) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.data"));
}

TEST(FolderGameServiceTest, ADamagedOrOversizedGameIsAFailureNotAnEmptyOne)
{
    TempFolder folder;
    FolderGameService service(folder / "cloud", true);
    Done(service.Authenticate());
    EXPECT_EQ(Done(service.Commit({"game", ""}, "d", std::vector<uint8_t>(FolderGameService::MaxSavedGameBytes + 1))),
        SavedGameStatus::Failed);
    // A directory under the data file's name makes reading fail. Were that reported as an empty
    // game, a caller could take the player for a new one.
    std::filesystem::create_directories(folder / "cloud" / "game.data");
    EXPECT_EQ(Done(service.Read({"game", ""})).status, SavedGameStatus::Failed);
}

} // namespace
} // namespace engine
