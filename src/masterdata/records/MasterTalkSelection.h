/*
 * Holds one story choice as plain data: its group, its number, its text and the happy and love
 * numbers. The row neither applies its values nor tests its requirements; both are left to the
 * code that reads it. It is filled by the long constructor or through the pointers of
 * SerialFields.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One choice offered in a story; the choices of a group share a TalkSelectionGroupId.
class MasterTalkSelection {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterTalkSelection";

    MasterTalkSelection() = default;
    // The last five parameters are all int32_t, with the two values before the two requirements; a
    // swap compiles and silently changes the choice.
    MasterTalkSelection(int32_t id, int32_t talkSelectionGroupId, int32_t selectionNum, std::optional<std::string> text,
        int32_t unlockStoryId, int32_t happyValue, int32_t loveValue, int32_t requiredHappyValue,
        int32_t requiredLoveValue);

    int32_t Id() const { return _id; }
    // Rows are not grouped here; a reader gathers a group by comparing this id.
    int32_t TalkSelectionGroupId() const { return _talkSelectionGroupId; }
    int32_t SelectionNum() const { return _selectionNum; }
    const std::optional<std::string>& Text() const { return _text; }
    int32_t UnlockStoryId() const { return _unlockStoryId; }
    // Not to be confused with RequiredHappyValue, which is a separate field with no link to this
    // one in the class.
    int32_t HappyValue() const { return _happyValue; }
    int32_t LoveValue() const { return _loveValue; }
    int32_t RequiredHappyValue() const { return _requiredHappyValue; }
    int32_t RequiredLoveValue() const { return _requiredLoveValue; }

    // Nine entries for nine fields; a field missing here would stay at its default when a row is
    // filled through the list.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterTalkSelection::_id),
            Field("TalkSelectionGroupId", &MasterTalkSelection::_talkSelectionGroupId),
            Field("SelectionNum", &MasterTalkSelection::_selectionNum), Field("Text", &MasterTalkSelection::_text),
            Field("UnlockStoryId", &MasterTalkSelection::_unlockStoryId),
            Field("HappyValue", &MasterTalkSelection::_happyValue),
            Field("LoveValue", &MasterTalkSelection::_loveValue),
            Field("RequiredHappyValue", &MasterTalkSelection::_requiredHappyValue),
            Field("RequiredLoveValue", &MasterTalkSelection::_requiredLoveValue)};
    }

private:
    // Zero requirements and zero values are the starting state of a default row.
    int32_t _id = 0;
    int32_t _talkSelectionGroupId = 0;
    int32_t _selectionNum = 0;
    std::optional<std::string> _text;
    int32_t _unlockStoryId = 0;
    int32_t _happyValue = 0;
    int32_t _loveValue = 0;
    int32_t _requiredHappyValue = 0;
    int32_t _requiredLoveValue = 0;
};

} // namespace ostrel
