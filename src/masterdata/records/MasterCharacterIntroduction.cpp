/*
 * Defines the constructor that fills every field of an introduction row in one go; reading and
 * field listing are done inline in the header.
 */
#include "masterdata/records/MasterCharacterIntroduction.h"

#include <utility>

namespace ostrel {

// The texts come in by value and are moved into the row, so a caller that passes temporaries pays
// for no string copy. Numbers and flags are stored as given, without a range check.
MasterCharacterIntroduction::MasterCharacterIntroduction(int32_t id, int32_t characterId, int32_t talkCharacterId,
    int32_t type, std::optional<std::string> roundIconPath, std::optional<std::string> numText, int32_t unlockStoryId1,
    int32_t unlockStoryId2, bool happyMaxRequired, bool loveMaxRequired, std::optional<std::string> text,
    std::optional<std::string> unlockConditionText)
    : _id(id),
      _characterId(characterId),
      _talkCharacterId(talkCharacterId),
      _type(type),
      _roundIconPath(std::move(roundIconPath)),
      _numText(std::move(numText)),
      _unlockStoryId1(unlockStoryId1),
      _unlockStoryId2(unlockStoryId2),
      _happyMaxRequired(happyMaxRequired),
      _loveMaxRequired(loveMaxRequired),
      _text(std::move(text)),
      _unlockConditionText(std::move(unlockConditionText))
{
}

} // namespace ostrel
