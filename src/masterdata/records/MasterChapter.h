/*
 * Describes one chapter row: its id, a character id, a name, and optional texts for pictures and
 * sharing. Code outside reads it through const getters, and serialization reaches the private
 * members through the name and pointer pairs of SerialFields. The record stores what it is given
 * and neither checks paths nor resolves ids.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One character's route.
class MasterChapter {
public:
    // A literal of its own, not derived from the C++ class or namespace, so renaming those does
    // not change it.
    static constexpr std::string_view TypeName = "Ostrel.MasterChapter";

    // Leaves both ids at 0 and the texts absent, a defined state that can then be filled field by
    // field.
    MasterChapter() = default;
    MasterChapter(int32_t id, int32_t characterId, std::optional<std::string> name,
        std::optional<std::string> roundIconPath, std::optional<std::string> characterAssetCode,
        std::optional<std::string> backgroundAssetPath, std::optional<std::string> titleButtonIconPath,
        std::optional<std::string> ticketShareText, std::optional<std::string> storyShareText);

    int32_t Id() const { return _id; }
    // Just the number; finding the character that goes with it is up to the caller.
    int32_t CharacterId() const { return _characterId; }
    const std::optional<std::string>& Name() const { return _name; }
    const std::optional<std::string>& RoundIconPath() const { return _roundIconPath; }
    const std::optional<std::string>& CharacterAssetCode() const { return _characterAssetCode; }
    const std::optional<std::string>& BackgroundAssetPath() const { return _backgroundAssetPath; }
    const std::optional<std::string>& TitleButtonIconPath() const { return _titleButtonIconPath; }
    const std::optional<std::string>& TicketShareText() const { return _ticketShareText; }
    const std::optional<std::string>& StoryShareText() const { return _storyShareText; }

    // Static, so the layout can be read without a record. A new member must be added here as well,
    // or code that walks this list will not see it.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterChapter::_id), Field("CharacterId", &MasterChapter::_characterId),
            Field("Name", &MasterChapter::_name), Field("RoundIconPath", &MasterChapter::_roundIconPath),
            Field("CharacterAssetCode", &MasterChapter::_characterAssetCode),
            Field("BackgroundAssetPath", &MasterChapter::_backgroundAssetPath),
            Field("TitleButtonIconPath", &MasterChapter::_titleButtonIconPath),
            Field("TicketShareText", &MasterChapter::_ticketShareText),
            Field("StoryShareText", &MasterChapter::_storyShareText)};
    }

private:
    int32_t _id = 0;
    int32_t _characterId = 0;
    std::optional<std::string> _name;
    std::optional<std::string> _roundIconPath;
    std::optional<std::string> _characterAssetCode;
    std::optional<std::string> _backgroundAssetPath;
    std::optional<std::string> _titleButtonIconPath;
    std::optional<std::string> _ticketShareText;
    std::optional<std::string> _storyShareText;
};

} // namespace ostrel
