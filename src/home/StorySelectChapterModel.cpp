/*
 * Sorts a chapter's sub-chapters into primary ones and the common ones that point at them, builds
 * one model per primary, and answers searches and counts by walking those models. The player's
 * record goes down to the sub-chapter models at construction and again in Update, so both levels
 * work from the same one.
 */
#include "home/StorySelectChapterModel.h"

#include "masterdata/database/MemoryDatabase.h"

namespace ostrel {

StorySelectChapterModel::StorySelectChapterModel(const ostrel::MasterChapter& chapter, const MemoryDatabase& database,
    std::shared_ptr<ostrel::UserChapter> userChapter)
    : _masterChapter(chapter), _userChapter(std::move(userChapter))
{
    std::vector<MasterSubChapter> range;
    for (const MasterSubChapter& subChapter : database.MasterSubChapterTable().FindByChapterId(chapter.Id()))
        range.push_back(subChapter);
    for (const MasterSubChapter& subChapter : range) {
        // A positive common id puts a sub-chapter under another, so it gets no model of its own.
        // With ids 1, 2 and 3, where 3 has common id 1, the models are 1 (with 3 attached) and 2.
        // One whose common id names no primary of this chapter appears nowhere.
        if (subChapter.CommonSubChapterId() > 0)
            continue;
        std::vector<MasterSubChapter> commons;
        for (const MasterSubChapter& other : range)
            if (other.CommonSubChapterId() == subChapter.Id())
                commons.push_back(other);
        _subChapterModels.emplace_back(subChapter, commons, database, _userChapter);
    }
}

void StorySelectChapterModel::Update(std::shared_ptr<ostrel::UserChapter> userChapter)
{
    _userChapter = std::move(userChapter);
    for (StorySelectSubChapterModel& subChapter : _subChapterModels)
        subChapter.Update(_userChapter);
}

const StorySelectStoryModel* StorySelectChapterModel::FindStoryModel(int32_t storyId) const
{
    for (const StorySelectSubChapterModel& subChapter : _subChapterModels)
        for (const StorySelectStoryModel& story : subChapter.StoryModels())
            if (story.Story().Id() == storyId)
                return &story;
    return nullptr;
}

int32_t StorySelectChapterModel::ReadCompletedCount() const
{
    int32_t count = 0;
    for (const StorySelectSubChapterModel& subChapter : _subChapterModels)
        count += subChapter.ReadCompletedCount();
    return count;
}

int32_t StorySelectChapterModel::StoryCount() const
{
    int32_t count = 0;
    for (const StorySelectSubChapterModel& subChapter : _subChapterModels)
        count += subChapter.StoryCount();
    return count;
}

} // namespace ostrel
