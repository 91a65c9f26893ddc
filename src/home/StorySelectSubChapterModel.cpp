/*
 * Gathers the stories shown under a sub-chapter and counts the player's progress on them. The
 * constructor fixes which stories are listed and in what order; Update only refreshes their
 * progress. The counts are computed from the models on each call, so they need no refreshing of
 * their own.
 */
#include "home/StorySelectSubChapterModel.h"

#include "masterdata/database/MemoryDatabase.h"

#include <algorithm>

namespace ostrel {
namespace {

std::vector<MasterStory> StoriesById(const MemoryDatabase& database, int32_t subChapterId)
{
    std::vector<MasterStory> stories;
    for (const MasterStory& story : database.MasterStoryTable().FindBySubChapterId(subChapterId))
        stories.push_back(story);
    std::ranges::stable_sort(stories, {}, &MasterStory::Id);
    return stories;
}

} // namespace

StorySelectSubChapterModel::StorySelectSubChapterModel(const MasterSubChapter& subChapter,
    const std::vector<MasterSubChapter>& commonSubChapters, const MemoryDatabase& database,
    const std::shared_ptr<UserChapter>& userChapter)
    : _subChapter(subChapter)
{
    std::vector<MasterStory> stories = StoriesById(database, subChapter.Id());
    // Each merged list is sorted by itself and appended: own ids 1, 4 and merged ids 2, 3 give 1,
    // 4, 2, 3.
    for (const MasterSubChapter& common : commonSubChapters)
        std::ranges::copy(StoriesById(database, common.Id()), std::back_inserter(stories));
    _storyModels.reserve(stories.size());
    for (const MasterStory& story : stories)
        _storyModels.emplace_back(story, database, userChapter);
}

int32_t StorySelectSubChapterModel::ReadCompletedCount() const
{
    return static_cast<int32_t>(std::ranges::count_if(_storyModels, &StorySelectStoryModel::ReadCompleted));
}

int32_t StorySelectSubChapterModel::UnlockedStoryCount() const
{
    return static_cast<int32_t>(std::ranges::count_if(_storyModels, &StorySelectStoryModel::Unlocked));
}

void StorySelectSubChapterModel::Update(const std::shared_ptr<UserChapter>& userChapter)
{
    // Refreshed in place, so pointers to the models stay valid.
    for (StorySelectStoryModel& story : _storyModels)
        story.Update(userChapter);
}

} // namespace ostrel
