/*
 * Keeps the id lists of one chapter and its two running sums in step. Local play changes them step
 * by step, while ApplyServerData rebuilds all of them from the server's lists. The sums are stored
 * and not worked out from the ids on reading, so a selection id and its values have to be added
 * together. New lists are built aside and then moved into the fields.
 */
#include "savedata/UserChapter.h"

#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/database/tables/MasterStoryTable.h"
#include "masterdata/database/tables/MasterTalkSelectionTable.h"

#include <algorithm>
#include <map>

namespace ostrel {
namespace {

std::vector<int32_t> Appended(const std::vector<int32_t>& ids, int32_t id)
{
    std::vector<int32_t> copy = ids;
    copy.push_back(id);
    return copy;
}

} // namespace

UserChapter::UserChapter(int32_t chapterId, int32_t happyValue, int32_t loveValue)
    : _chapterId(chapterId), _happyValue(happyValue), _loveValue(loveValue)
{
}

// Takes the sums as given, without comparing them with the selection ids, and keeps the lists in
// the order and with the duplicates they come with.
UserChapter UserChapter::FromFields(int32_t chapterId, std::vector<int32_t> readStoryIds,
    std::vector<int32_t> unlockStoryIds, std::vector<int32_t> consumeTicketStoryIds,
    std::vector<int32_t> selectedTalkSelectionIds, int32_t happyValue, int32_t loveValue)
{
    UserChapter chapter(chapterId, happyValue, loveValue);
    chapter._readStoryIds = std::move(readStoryIds);
    chapter._unlockStoryIds = std::move(unlockStoryIds);
    chapter._consumeTicketStoryIds = std::move(consumeTicketStoryIds);
    chapter._selectedTalkSelectionIds = std::move(selectedTalkSelectionIds);
    return chapter;
}

void UserChapter::ReadStory(int32_t storyId)
{
    _readStoryIds = Appended(_readStoryIds, storyId);
}

void UserChapter::ConsumeTicket(int32_t storyId)
{
    _consumeTicketStoryIds = Appended(_consumeTicketStoryIds, storyId);
}

void UserChapter::UnlockStory(int32_t storyId)
{
    _unlockStoryIds = Appended(_unlockStoryIds, storyId);
}

// Searches the growing copy, so a selection that occurs twice in the span counts once too. With id
// 5 already chosen and 5, 7, 7 passed in, each with a love value of 2, only 7 is added and the
// love sum rises by 2.
void UserChapter::CompleteTalkSelection(std::span<const MasterTalkSelection> selectedTalkSelections)
{
    std::vector<int32_t> ids = _selectedTalkSelectionIds;
    for (const MasterTalkSelection& selection : selectedTalkSelections) {
        if (std::find(ids.begin(), ids.end(), selection.Id()) != ids.end())
            continue;
        ids.push_back(selection.Id());
        _happyValue += selection.HappyValue();
        _loveValue += selection.LoveValue();
    }
    _selectedTalkSelectionIds = std::move(ids);
}

void UserChapter::ApplyServerData(const std::vector<UserStory>& userStories,
    const std::vector<UserTalkSelection>& userTalkSelections, const MemoryDatabase& database)
{
    const auto& stories = database.MasterStoryTable();
    std::vector<const UserStory*> chapterStories;
    // A second story naming the same group maps its selections to the same rows.
    std::map<int32_t, const MasterTalkSelection*> selections;
    for (const UserStory& userStory : userStories) {
        // Looked up before the chapter is compared, so an unknown story ends the call even if it
        // belongs to another chapter.
        const MasterStory& story = stories.FindById(userStory.StoryId);
        if (story.ChapterId() != _chapterId)
            continue;
        chapterStories.push_back(&userStory);
        // A group id of zero or less stands for a story without talk selections.
        if (story.TalkSelectionGroupId() > 0)
            for (const MasterTalkSelection& selection :
                database.MasterTalkSelectionTable().FindByTalkSelectionGroupId(story.TalkSelectionGroupId()))
                selections.emplace(selection.Id(), &selection);
    }

    std::vector<int32_t> unlocked;
    std::vector<int32_t> consumed;
    std::vector<int32_t> read;
    // Each status includes the earlier ones. If story 1 is only unlocked, 2 has ConsumeTicket and
    // 3 has FinishRead, the lists become unlocked 1, 2, 3, consumed 2, 3 and read 3.
    for (const UserStory* userStory : chapterStories) {
        UserStoryStatus status = userStory->Status();
        unlocked.push_back(userStory->StoryId);
        if (status == UserStoryStatus::ConsumeTicket || status == UserStoryStatus::FinishRead)
            consumed.push_back(userStory->StoryId);
        if (status == UserStoryStatus::FinishRead)
            read.push_back(userStory->StoryId);
    }
    std::vector<int32_t> selected;
    // Starting from zero makes the result replace the old sums, so applying the same lists again
    // gives the same record.
    int32_t happy = 0;
    int32_t love = 0;
    for (const UserTalkSelection& chosen : userTalkSelections) {
        auto found = selections.find(chosen.TalkSelectionId);
        // Choices made in other chapters are in the server's list as well; they have no entry in
        // the map and are passed over.
        if (found == selections.end())
            continue;
        selected.push_back(chosen.TalkSelectionId);
        happy += found->second->HappyValue();
        love += found->second->LoveValue();
    }

    // No field changes until every lookup has succeeded, and moving vectors does not throw, so the
    // record is either all old or all new.
    _unlockStoryIds = std::move(unlocked);
    _consumeTicketStoryIds = std::move(consumed);
    _readStoryIds = std::move(read);
    _selectedTalkSelectionIds = std::move(selected);
    _happyValue = happy;
    _loveValue = love;
}

} // namespace ostrel
