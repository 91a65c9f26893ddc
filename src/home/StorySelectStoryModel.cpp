/*
 * Combines a story's master rows with the player's progress. The constructor copies the rows and
 * runs the same Update that later refreshes the progress, so a new model and a refreshed one are
 * computed alike.
 */
#include "home/StorySelectStoryModel.h"

#include "savedata/UserChapter.h"

#include "masterdata/database/MemoryDatabase.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ostrel {

StorySelectStoryModel::StorySelectStoryModel(
    const MasterStory& story, const MemoryDatabase& database, const std::shared_ptr<UserChapter>& userChapter)
    : _story(story), _subChapter(database.MasterSubChapterTable().FindById(story.SubChapterId()))
{
    Update(userChapter);
}

void StorySelectStoryModel::Update(const std::shared_ptr<UserChapter>& userChapter)
{
    // Thrown before anything is assigned, so a failed refresh keeps the earlier progress.
    if (!userChapter)
        throw std::runtime_error("no user chapter for chapter " + std::to_string(_story.ChapterId()));
    const int32_t id = _story.Id();
    _unlocked = std::ranges::find(userChapter->UnlockStoryIds(), id) != userChapter->UnlockStoryIds().end();
    _readCompleted = std::ranges::find(userChapter->ReadStoryIds(), id) != userChapter->ReadStoryIds().end();
    // An id of 0 or below means no group, and the optional stays empty.
    if (_story.TalkSelectionGroupId() > 0) {
        _talkSelectionGroupModel.reset();
        _talkSelectionGroupModel.emplace(_story.TalkSelectionGroupId(), _story.ChapterId());
    }
}

} // namespace ostrel
