#pragma once

#include "home/StorySelectChapterModel.h"

#include "masterdata/records/MasterChapter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class MemoryDatabase;
class UserChapter;

// The story select's tree: one chapter model per chapter handed in, in that order, and the
// chapter on screen.
class StorySelectModel {
public:
    // From the master data MasterManager holds and the current save data's chapters.
    StorySelectModel(const std::vector<MasterChapter>& chapters, std::optional<int32_t> focusStoryId);
    // Fails for no chapters, for two with one id, and for a focus story whose chapter is not
    // among them.
    StorySelectModel(const std::vector<MasterChapter>& chapters, std::optional<int32_t> focusStoryId,
        const MemoryDatabase& database, const std::vector<std::shared_ptr<UserChapter>>& userChapters);

    // In the order handed in. Shared, so a view redrawn later still holds what it drew.
    const std::vector<std::shared_ptr<StorySelectChapterModel>>& ChapterModels() const { return _chapterModels; }
    // Null when no chapter has the id.
    std::shared_ptr<StorySelectChapterModel> FindChapterModel(int32_t chapterId) const;

    int32_t SelectingChapterId() const { return _selectingChapterId; }
    void SetSelectingChapterId(int32_t chapterId) { _selectingChapterId = chapterId; }
    // Fails when the selected id names no chapter.
    std::shared_ptr<StorySelectChapterModel> SelectingChapterModel() const;

private:
    int32_t ChooseChapter(std::optional<int32_t> focusStoryId, const MemoryDatabase& database) const;

    std::vector<std::shared_ptr<StorySelectChapterModel>> _chapterModels;
    int32_t _selectingChapterId = 0;
};

} // namespace ostrel
