#pragma once

#include "story/TalkSelectionGroupModel.h"

#include "masterdata/records/MasterStory.h"
#include "masterdata/records/MasterSubChapter.h"

#include <memory>
#include <optional>

namespace ostrel {

class MemoryDatabase;
class UserChapter;

// One story of the story select, with the player's progress on it.
class StorySelectStoryModel {
public:
    // Fails when the story's sub-chapter has no row, or when there is no user chapter to read.
    StorySelectStoryModel(
        const MasterStory& story, const MemoryDatabase& database, const std::shared_ptr<UserChapter>& userChapter);

    const MasterStory& Story() const { return _story; }
    // The story's own sub-chapter, also when it is listed under another one.
    const MasterSubChapter& SubChapter() const { return _subChapter; }
    bool Unlocked() const { return _unlocked; }
    bool ReadCompleted() const { return _readCompleted; }
    // Present when the story has talk selections; rebuilt by every Update.
    const std::optional<ostrel::TalkSelectionGroupModel>& TalkSelectionGroupModel() const
    {
        return _talkSelectionGroupModel;
    }

    void Update(const std::shared_ptr<UserChapter>& userChapter);

private:
    MasterStory _story;
    MasterSubChapter _subChapter;
    bool _unlocked = false;
    bool _readCompleted = false;
    std::optional<ostrel::TalkSelectionGroupModel> _talkSelectionGroupModel;
};

} // namespace ostrel
