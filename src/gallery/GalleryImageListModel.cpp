/*
 * Builds the cell lists of the two picture tabs by comparing each picture's unlock story with the
 * stories already read. Both factories gather the read ids of the chapters, walk their master
 * table and create the cell models with their lock flags. The flag is fixed at creation, so later
 * reading shows only in a newly built list.
 */
#include "gallery/GalleryImageListModel.h"

#include <algorithm>

namespace ostrel {
namespace {

// The read ids of every chapter together; only searched.
std::vector<int32_t> ReadStoryIds(const GalleryImageListModel::UserChapterList& userChapters)
{
    // Null chapters are skipped; duplicate ids may stay, as they don't change the result of a
    // search.
    std::vector<int32_t> ids;
    for (const auto& chapter : userChapters)
        if (chapter)
            ids.insert(ids.end(), chapter->ReadStoryIds().begin(), chapter->ReadStoryIds().end());
    return ids;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

GalleryImageListModel GalleryImageListModel::FromStills(
    const std::shared_ptr<const MemoryDatabase>& database, const UserChapterList& userChapters)
{
    const std::vector<int32_t> read = ReadStoryIds(userChapters);
    std::vector<std::shared_ptr<const GalleryImageContentModel>> cells;
    // With read ids 3 and 7, a still unlocked by 7 is open and one unlocked by 8 is locked.
    for (const MasterStill& still : database->MasterStillTable().All())
        cells.push_back(
            std::make_shared<GalleryImageContentModel>(database, still, !Contains(read, still.UnlockStoryId())));
    return GalleryImageListModel(std::move(cells));
}

GalleryImageListModel GalleryImageListModel::FromBackgrounds(
    const std::shared_ptr<const MemoryDatabase>& database, const UserChapterList& userChapters)
{
    const std::vector<int32_t> read = ReadStoryIds(userChapters);
    std::vector<std::shared_ptr<const GalleryImageContentModel>> cells;
    // Ids of zero or below are dropped before a model is built, because its constructor has to
    // find the story.
    for (const MasterBackground& background : database->MasterBackgroundTable().All())
        if (background.DisplayUnlockStoryId() > 0)
            cells.push_back(std::make_shared<GalleryImageContentModel>(
                database, background, !Contains(read, background.DisplayUnlockStoryId())));
    return GalleryImageListModel(std::move(cells));
}

} // namespace ostrel
