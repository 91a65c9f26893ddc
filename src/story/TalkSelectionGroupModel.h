#pragma once

#include "masterdata/records/MasterTalkSelection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class MemoryDatabase;
class UserChapter;

// The options of one talk-selection group: in order, its happy and love options, the options
// chosen in earlier readings, and the rule for which may be chosen now.
class TalkSelectionGroupModel {
public:
    // From the master data MasterManager holds and the current save data's chapters.
    TalkSelectionGroupModel(int32_t talkSelectionGroupId, int32_t chapterId);
    TalkSelectionGroupModel(int32_t talkSelectionGroupId, int32_t chapterId, const MemoryDatabase& database,
        const std::vector<std::shared_ptr<UserChapter>>& userChapters);

    // Ordered by SelectionNum, equal numbers in the table's order.
    const std::vector<MasterTalkSelection>& TalkSelections() const { return _talkSelections; }
    // The SelectionNum of every option chosen in an earlier reading, in TalkSelections order.
    const std::vector<int32_t>& SelectedSelectionNums() const { return _selectedSelectionNums; }
    // The first option that adds to or requires the happy sum; the same for love.
    const std::optional<MasterTalkSelection>& HappySelection() const { return _happySelection; }
    const std::optional<MasterTalkSelection>& LoveSelection() const { return _loveSelection; }
    bool IsValueUpSelection() const { return _happySelection && _loveSelection; }

    // The options the reader may choose now, by Id: every option without requirements; when
    // there is none, the option of the dominant sum and those whose requirement the sums have
    // reached. A group that would offer nothing at all offers every option, so that the reading
    // can go on; that is logged.
    std::vector<MasterTalkSelection> GetSelectableTalkSelections(const UserChapter& userChapter) const;

private:
    int32_t _talkSelectionGroupId;
    std::vector<MasterTalkSelection> _talkSelections;
    std::vector<int32_t> _selectedSelectionNums;
    std::optional<MasterTalkSelection> _happySelection;
    std::optional<MasterTalkSelection> _loveSelection;
};

} // namespace ostrel
