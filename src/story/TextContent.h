#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Paragraph;
class SaveData;

// One paragraph's text as the text window shows it: speaker and message with the heroine's
// default names replaced by the player's, the speaker's name frame and the window background.
class TextContent {
public:
    enum class TextBackgroundImageType : int32_t { None = 0, Descriptive = 1, WithSpeaker = 2 };

    // The heroine's default names as the scenario writes them.
    static constexpr std::array<std::string_view, 1> KanjiSeiTexts = {"霧野"};
    static constexpr std::array<std::string_view, 1> KanjiMeiTexts = {"灯里"};
    static constexpr std::array<std::string_view, 1> KanaSeiTexts = {"きりの"};
    static constexpr std::array<std::string_view, 1> KanaMeiTexts = {"あかり"};

    // The player's names, as the save data holds them; an empty one is not set.
    struct PlayerNames {
        std::string kanjiSei;
        std::string kanjiMei;
        std::string kanaSei;
        std::string kanaMei;
    };

    // Without save data the default names stay.
    TextContent(std::string speaker, std::string message, std::string speakerFrameName, const SaveData* saveData);
    // The paragraph's speaker, message and name frame, with the current save data's names.
    explicit TextContent(const Paragraph& paragraph);

    std::string Speaker;
    std::string Message;
    // The name-frame picture under "Images/Story/StoryPlay/".
    std::string SpeakerFrameName;
    TextBackgroundImageType TextBackgroundType = TextBackgroundImageType::None;

    // Replaces the default names in the speaker and the message by the save data's.
    void ApplyStoryName(const SaveData& saveData);

    // The default names in the text replaced by the player's: each kana name whenever the
    // player's is set, each kanji name only when the player's is set. Every replacement is found
    // in the text as it was before any replacement.
    static std::string ReplaceStoryNames(std::string_view text, const PlayerNames& names);
    // Byte offsets of the non-overlapping occurrences of `search`, searched from the start.
    static std::vector<size_t> GetAllIndices(std::string_view source, std::string_view search);

private:
    static PlayerNames NamesOf(const SaveData& saveData);
    void UpdateBackgroundType();
};

} // namespace ostrel
