/*
 * Checks the gallery's data without a screen. Each model is built from the shared database and a
 * StorySaveData, whose read stories open pictures and whose word ids open dictionary entries, and
 * the tests then read the list model of a tab. A recording handler stands in for the asset loader
 * to show which pictures are requested and in what order.
 */
#include "GalleryMaster.h"

#include "gallery/GalleryModel.h"

#include "masterdata/database/KeyNotFoundError.h"
#include "story/StorySaveData.h"

#include "engine/assets/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

using TabType = GalleryModel::GalleryTabType;

// Marks the given stories as read without checking that they belong to the chapter, which lets a
// test put story 102 into the record of chapter 2.
std::shared_ptr<UserChapter> Chapter(int32_t id, std::vector<int32_t> read)
{
    auto chapter = std::make_shared<UserChapter>(id, 0, 0);
    for (int32_t story : read)
        chapter->ReadStory(story);
    return chapter;
}

// The still and background tabs share this list type. For a tab with another type the reference
// cast throws std::bad_cast, which fails the test.
const GalleryImageListModel& Images(const GalleryModel& model, TabType type)
{
    return dynamic_cast<const GalleryImageListModel&>(model.ListModel(type));
}

// The cells as "address locked|open chapter / story".
std::vector<std::string> Cells(const GalleryImageListModel& list)
{
    std::vector<std::string> cells;
    for (const auto& cell : list.ContentModels)
        cells.push_back(cell->ImagePath() + (cell->Locked() ? " locked " : " open ") + cell->ChapterName() + " / "
            + cell->StoryName() + " #" + std::to_string(cell->UnlockedStory().Id()));
    return cells;
}

// Keeps the paths in request order with duplicates, so a test can compare both. A wrong asset kind
// is reported, but its path is still recorded.
class RecordingHandler final : public IAssetRequestHandler {
public:
    void RequireAsset(engine::AssetKind kind, const std::string& path) override
    {
        EXPECT_EQ(kind, engine::Sprite::StaticKind) << path;
        paths.push_back(path);
    }
    std::vector<std::string> paths;
};

TEST(GalleryModelTest, PicturesUnlockByTheStoriesReadInAnyChapter)
{
    StorySaveData saveData;
    // Story 102 of chapter 1 read in chapter 2's record still unlocks its picture.
    saveData.chapters = {Chapter(1, {101}), Chapter(2, {102})};
    GalleryModel model(GalleryDatabase(), saveData);

    EXPECT_EQ(model.CurrentTabType, TabType::Profile);
    // The current list follows CurrentTabType, which starts at the profiles.
    EXPECT_NE(dynamic_cast<GalleryProfileListModel*>(&model.CurrentGalleryListModel()), nullptr);
    EXPECT_EQ(Cells(Images(model, TabType::Still)),
        (std::vector<std::string> {"Images/Still/still_meet open 港 / 第一話 出会い #101",
            "Images/Still/still_fog locked 丘 / 第二話 霧の港 #201"}));
    // Backgrounds 1 (0) and 3 (-1) name no story and are not listed.
    EXPECT_EQ(Cells(Images(model, TabType::Background)),
        (std::vector<std::string> {
            "Background/port locked 丘 / 第二話 霧の港 #201", "Background/hill open 港 / 第一話 約束 #102"}));
}

// The saved ids come as 4, 99, 2, 3, 1, yet the result is word 1 and then word 4: the order is not
// that of the save data. Ids without a row are skipped without an error.
TEST(GalleryModelTest, WordsListOnlyUnlockedOnesWithADescription)
{
    StorySaveData saveData;
    // 2 has an empty description, 3 none, 99 no row.
    saveData.words = {4, 99, 2, 3, 1};
    GalleryModel model(GalleryDatabase(), saveData);
    model.CurrentTabType = TabType::Words;
    const auto& words = dynamic_cast<const GalleryDictionaryModel&>(model.CurrentGalleryListModel()).ContentModels();

    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Name(), "霧笛");
    EXPECT_EQ(words[0].Ruby(), "ー　むてき");
    // The stored backslash and n have become a real line break.
    EXPECT_EQ(words[0].Description(), "霧の日の\n笛");
    EXPECT_EQ(words[1].Name(), "波止場");
    EXPECT_EQ(words[1].Ruby(), "ー　");
    EXPECT_EQ(words[1].Description(), "船の着く所");

    StorySaveData nothingUnlocked;
    GalleryModel empty(GalleryDatabase(), nothingUnlocked);
    EXPECT_TRUE(dynamic_cast<const GalleryDictionaryModel&>(empty.ListModel(TabType::Words)).ContentModels().empty());
}

// No story has been read, so locked pictures are requested too. Characters 300 and 400 share a
// picture set, hence the same pair twice at the end. The second styles and poses of 200 are not
// requested.
TEST(GalleryModelTest, RequiresEveryPictureInPageOrderAndSkipsEmptyAddresses)
{
    StorySaveData saveData;
    GalleryModel model(GalleryDatabase(), saveData);
    RecordingHandler handler;
    model.RequireAssets(handler);

    // Character 300 has an empty name label and 400 none: neither is asked for.
    EXPECT_EQ(handler.paths,
        (std::vector<std::string> {"Images/Still/still_meet", "Images/Still/still_fog", "Background/port",
            "Background/hill", "Images/Character/full/akari_full", "Images/Character/face/akari_face",
            "Images/Label/akari", "Images/Character/full/minato_full", "Images/Character/face/minato_face",
            "Images/Label/minato", "Images/Character/full/oka_full", "Images/Character/face/oka_face",
            "Images/Character/full/oka_full", "Images/Character/face/oka_face"}));
}

TEST(GalleryModelTest, APictureOfAMissingStoryFailsTheModel)
{
    auto database = GalleryDatabase();
    // No fixture row refers to a missing story, so this one is made by hand with story 999.
    const MasterStill orphan(9, "Images/Still/orphan", 999);
    EXPECT_THROW(GalleryImageContentModel(database, orphan, true), KeyNotFoundError);
}

} // namespace
} // namespace ostrel::testing
