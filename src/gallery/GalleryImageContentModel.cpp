/*
 * Resolves at construction what a picture cell shows: its path and the names of the chapter and
 * story that unlock it. Both public constructors reduce their row to a path and a story id and
 * delegate to the private one, which does the lookups.
 */
#include "gallery/GalleryImageContentModel.h"

#include <utility>

namespace ostrel {

// A file name "room" becomes "Background/room"; a still's path is taken as it stands.
GalleryImageContentModel::GalleryImageContentModel(
    std::shared_ptr<const MemoryDatabase> database, const MasterBackground& background, bool locked)
    : GalleryImageContentModel(std::move(database), "Background/" + background.FileName().value_or(""),
        background.DisplayUnlockStoryId(), locked)
{
}

GalleryImageContentModel::GalleryImageContentModel(
    std::shared_ptr<const MemoryDatabase> database, const MasterStill& still, bool locked)
    : GalleryImageContentModel(std::move(database), still.FilePath().value_or(""), still.UnlockStoryId(), locked)
{
}

GalleryImageContentModel::GalleryImageContentModel(
    std::shared_ptr<const MemoryDatabase> database, std::string imagePath, int32_t storyId, bool locked)
    : _imagePath(std::move(imagePath)), _locked(locked)
{
    const MasterStory& story = database->MasterStoryTable().FindById(storyId);
    const MasterChapter& chapter = database->MasterChapterTable().FindById(story.ChapterId());
    const MasterSubChapter& subChapter = database->MasterSubChapterTable().FindById(story.SubChapterId());
    _chapterName = chapter.Name().value_or("");
    _storyName = subChapter.Title().value_or("") + " " + story.Title().value_or("");
    // Points at the story row but shares ownership of the database, so the row lives as long as
    // this pointer. The move comes last because the lookups above still need the database.
    _unlockedStory = std::shared_ptr<const MasterStory>(std::move(database), &story);
}

} // namespace ostrel
