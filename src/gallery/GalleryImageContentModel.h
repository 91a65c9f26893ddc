#pragma once

#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterBackground.h"
#include "masterdata/records/MasterStill.h"
#include "masterdata/records/MasterStory.h"

#include <memory>
#include <string>

namespace ostrel {

// One picture cell of the stills or backgrounds tab, with the story whose reading unlocks it.
class GalleryImageContentModel {
public:
    // The rows come from the database, which the model keeps alive. A story, chapter or
    // sub-chapter that does not exist throws the table's not-found error.
    GalleryImageContentModel(
        std::shared_ptr<const MemoryDatabase> database, const MasterBackground& background, bool locked);
    GalleryImageContentModel(std::shared_ptr<const MemoryDatabase> database, const MasterStill& still, bool locked);

    const std::string& ImagePath() const { return _imagePath; }
    bool Locked() const { return _locked; }
    const std::string& ChapterName() const { return _chapterName; }
    const std::string& StoryName() const { return _storyName; }
    const MasterStory& UnlockedStory() const { return *_unlockedStory; }

private:
    GalleryImageContentModel(
        std::shared_ptr<const MemoryDatabase> database, std::string imagePath, int32_t storyId, bool locked);

    std::string _imagePath;
    bool _locked;
    std::string _chapterName;
    std::string _storyName;
    std::shared_ptr<const MasterStory> _unlockedStory;
};

} // namespace ostrel
