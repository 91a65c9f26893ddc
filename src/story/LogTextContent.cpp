/*
 * Builds a log entry on top of TextContent, which receives the speaker, message and name frame.
 * The icon path is then looked up and the line breaks are put in.
 */
#include "story/LogTextContent.h"

#include "savedata/SaveData.h"

#include "masterdata/scenario/Paragraph.h"

#include "engine/serial/Utf8.h"

#include <array>
#include <utility>

namespace ostrel {

// The speaker is copied into the base, not moved, because IconPathOf reads it after the base is
// built.
LogTextContent::LogTextContent(
    std::string speaker, std::string message, std::string speakerFrameName, const SaveData* gameData)
    : TextContent(speaker, std::move(message), std::move(speakerFrameName), gameData),
      SpeakerImagePath(IconPathOf(speaker))
{
    // Replaces the two characters backslash and n in the Message that the base constructor has
    // already produced.
    Message = engine::serial::ReplaceAll(Message, "\\n", "\n");
}

LogTextContent::LogTextContent(const Paragraph& paragraph)
    : LogTextContent(paragraph.Speaker.value_or(""), paragraph.LogMessage.value_or(""), paragraph.SpeakerSpriteName,
        SaveData::Instance().get())
{
}

std::string LogTextContent::IconPathOf(std::string_view speaker)
{
    // Names must match exactly and in full. The array size has to grow with the table.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Icons = {{
        {"ソルネ", "Images/Character/icon/character_icon_round_sorune"},
        {"ユナキ", "Images/Character/icon/character_icon_round_yunaki"},
        {"ロゥ", "Images/Character/icon/character_icon_round_ro"},
        {"カゲリド", "Images/Character/icon/character_icon_round_kagerido"},
        {"ハルセ", "Images/Character/icon/character_icon_round_haruse"},
    }};
    for (const auto& [name, path] : Icons)
        if (name == speaker)
            return std::string(path);
    return {};
}

} // namespace ostrel
