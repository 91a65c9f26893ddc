/*
 * Defines the constructor that fills a whole choice row.
 */
#include "masterdata/records/MasterTalkSelection.h"

#include <utility>

namespace ostrel {

// The text is the only parameter worth moving. The four happy and love numbers are stored as
// given, negative ones included.
MasterTalkSelection::MasterTalkSelection(int32_t id, int32_t talkSelectionGroupId, int32_t selectionNum,
    std::optional<std::string> text, int32_t unlockStoryId, int32_t happyValue, int32_t loveValue,
    int32_t requiredHappyValue, int32_t requiredLoveValue)
    : _id(id),
      _talkSelectionGroupId(talkSelectionGroupId),
      _selectionNum(selectionNum),
      _text(std::move(text)),
      _unlockStoryId(unlockStoryId),
      _happyValue(happyValue),
      _loveValue(loveValue),
      _requiredHappyValue(requiredHappyValue),
      _requiredLoveValue(requiredLoveValue)
{
}

} // namespace ostrel
