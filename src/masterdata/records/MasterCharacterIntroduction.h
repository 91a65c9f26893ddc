/*
 * Holds one row of profile comment data as plain values that the accessors read but cannot change.
 * A row is filled either in one go by the long constructor, or by default construction followed by
 * writes through the member pointers that SerialFields hands out. No field is derived from
 * another, so a row needs no further step once its fields are set.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One comment entry on a character's profile.
class MasterCharacterIntroduction {
public:
    // A literal of its own, so renaming the C++ class does not change this name.
    static constexpr std::string_view TypeName = "Ostrel.MasterCharacterIntroduction";

    // Gives zero numbers, false flags and absent texts, a state that can then be filled field by
    // field.
    MasterCharacterIntroduction() = default;
    // The four leading integers have one type, as do the two flags, so swapped arguments still
    // compile; keep to the field order.
    MasterCharacterIntroduction(int32_t id, int32_t characterId, int32_t talkCharacterId, int32_t type,
        std::optional<std::string> roundIconPath, std::optional<std::string> numText, int32_t unlockStoryId1,
        int32_t unlockStoryId2, bool happyMaxRequired, bool loveMaxRequired, std::optional<std::string> text,
        std::optional<std::string> unlockConditionText);

    int32_t Id() const { return _id; }
    int32_t CharacterId() const { return _characterId; }
    int32_t TalkCharacterId() const { return _talkCharacterId; }
    int32_t Type() const { return _type; }
    // Refers into the row, so it must not outlive it. An absent value (nullopt) is distinct from
    // an empty string.
    const std::optional<std::string>& RoundIconPath() const { return _roundIconPath; }
    const std::optional<std::string>& NumText() const { return _numText; }
    int32_t UnlockStoryId1() const { return _unlockStoryId1; }
    int32_t UnlockStoryId2() const { return _unlockStoryId2; }
    bool HappyMaxRequired() const { return _happyMaxRequired; }
    bool LoveMaxRequired() const { return _loveMaxRequired; }
    const std::optional<std::string>& Text() const { return _text; }
    const std::optional<std::string>& UnlockConditionText() const { return _unlockConditionText; }

    // As a member, this can name the private fields; whoever receives the tuple can write them
    // through its pointers.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterCharacterIntroduction::_id),
            Field("CharacterId", &MasterCharacterIntroduction::_characterId),
            Field("TalkCharacterId", &MasterCharacterIntroduction::_talkCharacterId),
            Field("Type", &MasterCharacterIntroduction::_type),
            Field("RoundIconPath", &MasterCharacterIntroduction::_roundIconPath),
            Field("NumText", &MasterCharacterIntroduction::_numText),
            Field("UnlockStoryId1", &MasterCharacterIntroduction::_unlockStoryId1),
            Field("UnlockStoryId2", &MasterCharacterIntroduction::_unlockStoryId2),
            Field("HappyMaxRequired", &MasterCharacterIntroduction::_happyMaxRequired),
            Field("LoveMaxRequired", &MasterCharacterIntroduction::_loveMaxRequired),
            Field("Text", &MasterCharacterIntroduction::_text),
            Field("UnlockConditionText", &MasterCharacterIntroduction::_unlockConditionText)};
    }

private:
    // The initialisers matter: without them a default-constructed row would hold indeterminate
    // numbers and flags.
    int32_t _id = 0;
    int32_t _characterId = 0;
    int32_t _talkCharacterId = 0;
    int32_t _type = 0;
    std::optional<std::string> _roundIconPath;
    std::optional<std::string> _numText;
    int32_t _unlockStoryId1 = 0;
    int32_t _unlockStoryId2 = 0;
    bool _happyMaxRequired = false;
    bool _loveMaxRequired = false;
    std::optional<std::string> _text;
    std::optional<std::string> _unlockConditionText;
};

} // namespace ostrel
