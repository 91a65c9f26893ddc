#pragma once

#include "masterdata/records/MasterTalkSelection.h"
#include "server/responses/UserStory.h"
#include "server/responses/UserTalkSelection.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ostrel {

class MemoryDatabase;

// The player's progress in one chapter: unlocked, paid and read stories, the talk selections
// chosen in its stories and the happy and love sums they add up to. A change stores new arrays;
// whoever took an array earlier keeps what it held.
class UserChapter {
public:
    UserChapter(int32_t chapterId, int32_t happyValue, int32_t loveValue);

    int32_t ChapterId() const { return _chapterId; }
    const std::vector<int32_t>& ReadStoryIds() const { return _readStoryIds; }
    const std::vector<int32_t>& UnlockStoryIds() const { return _unlockStoryIds; }
    const std::vector<int32_t>& ConsumeTicketStoryIds() const { return _consumeTicketStoryIds; }
    const std::vector<int32_t>& SelectedTalkSelectionIds() const { return _selectedTalkSelectionIds; }
    int32_t HappyValue() const { return _happyValue; }
    int32_t LoveValue() const { return _loveValue; }

    // Append without checking for an id already there; callers check first.
    void ReadStory(int32_t storyId);
    void ConsumeTicket(int32_t storyId);
    void UnlockStory(int32_t storyId);

    // Adds each selection not chosen yet, with its values.
    void CompleteTalkSelection(std::span<const MasterTalkSelection> selectedTalkSelections);

    // The whole record from the server's lists: the stories of this chapter and the talk
    // selections of their groups. Throws the story table's key-not-found error for a story the
    // master data lacks, leaving the record as it was.
    void ApplyServerData(const std::vector<UserStory>& userStories,
        const std::vector<UserTalkSelection>& userTalkSelections, const MemoryDatabase& database);

    // The same record with every field given, as the local save reads it back.
    static UserChapter FromFields(int32_t chapterId, std::vector<int32_t> readStoryIds,
        std::vector<int32_t> unlockStoryIds, std::vector<int32_t> consumeTicketStoryIds,
        std::vector<int32_t> selectedTalkSelectionIds, int32_t happyValue, int32_t loveValue);

    bool operator==(const UserChapter&) const = default;

private:
    int32_t _chapterId;
    std::vector<int32_t> _readStoryIds;
    std::vector<int32_t> _unlockStoryIds;
    std::vector<int32_t> _consumeTicketStoryIds;
    std::vector<int32_t> _selectedTalkSelectionIds;
    int32_t _happyValue;
    int32_t _loveValue;
};

} // namespace ostrel
