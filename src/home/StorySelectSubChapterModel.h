#pragma once

#include "home/StorySelectStoryModel.h"

#include "masterdata/records/MasterSubChapter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class MemoryDatabase;
class UserChapter;

// A primary sub-chapter and the stories listed under it: its own by id, then those of the
// sub-chapters merged into it, each by id, in the order given.
class StorySelectSubChapterModel {
public:
    StorySelectSubChapterModel(const MasterSubChapter& subChapter,
        const std::vector<MasterSubChapter>& commonSubChapters, const MemoryDatabase& database,
        const std::shared_ptr<UserChapter>& userChapter);

    const MasterSubChapter& SubChapter() const { return _subChapter; }
    const std::vector<StorySelectStoryModel>& StoryModels() const { return _storyModels; }
    int32_t StoryCount() const { return static_cast<int32_t>(_storyModels.size()); }
    int32_t ReadCompletedCount() const;
    int32_t UnlockedStoryCount() const;

    void Update(const std::shared_ptr<UserChapter>& userChapter);

private:
    MasterSubChapter _subChapter;
    std::vector<StorySelectStoryModel> _storyModels;
};

} // namespace ostrel
