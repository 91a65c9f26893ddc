#pragma once

#include "gallery/GalleryImageContentModel.h"
#include "gallery/IGalleryListModel.h"

#include "masterdata/database/MemoryDatabase.h"
#include "savedata/UserChapter.h"

#include <memory>
#include <vector>

namespace ostrel {

// The stills tab or the backgrounds tab: one cell per picture, in table order, locked while
// its story has not been read in any chapter.
class GalleryImageListModel final : public IGalleryListModel {
public:
    using UserChapterList = std::vector<std::shared_ptr<UserChapter>>;

    // Every still.
    static GalleryImageListModel FromStills(
        const std::shared_ptr<const MemoryDatabase>& database, const UserChapterList& userChapters);
    // The backgrounds that name a story to unlock them; the others never show in the gallery.
    static GalleryImageListModel FromBackgrounds(
        const std::shared_ptr<const MemoryDatabase>& database, const UserChapterList& userChapters);

    const std::vector<std::shared_ptr<const GalleryImageContentModel>> ContentModels;

private:
    explicit GalleryImageListModel(std::vector<std::shared_ptr<const GalleryImageContentModel>> contentModels)
        : ContentModels(std::move(contentModels))
    {
    }
};

} // namespace ostrel
