#pragma once

#include "engine/serial/Field.h"
#include "masterdata/records/MasterDictionaryWord.h"
#include "masterdata/scenario/Paragraph.h"
#include "masterdata/scenario/SpreadSheet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace ostrel {

class IAssetMap;
class IAssetRequestHandler;

// One story's scenario file: its id and its paragraphs in playing order.
class Story {
public:
    // Marks an empty position, no background or no music in a staging column.
    static constexpr std::string_view NullText = "null";
    // The columns that carry over from the previous paragraph when empty.
    static constexpr std::array<std::string_view, 5> NoBlankColumns
        = {"background", "character_center", "character_left", "character_right", "bgm"};

    int32_t Id = 0;
    std::vector<Paragraph> Paragraphs;

    static std::string ScenarioAddress(int32_t storyId);

    // Asks for the story's scenario file as a text asset.
    static void RequireTextAsset(IAssetRequestHandler& handler, int32_t storyId);
    // Decodes the scenario file already loaded into the map; fails when it is not there.
    static Story Load(const IAssetMap& assets, int32_t storyId);

    // Decodes a scenario file with the default options. A nil document is not a story and
    // fails like any malformed one (engine::serial::SerializationError), as do trailing bytes.
    static Story Decode(std::span<const uint8_t> bytes);
    std::vector<uint8_t> Encode() const;

    // Builds a story from an authoring sheet: row 0 names the paragraph key of each column,
    // every later row is one paragraph. The id is left 0. Throws ScenarioImportError.
    static Story ParseSpreadSheet(const SpreadSheet& sheet);

    // Paragraphs done so far and in all, before each paragraph and once at the end.
    using TaggingProgress = std::function<void(size_t done, size_t total)>;

    // Marks the glossary words in every message with ruby tags, and in the log message with
    // ruby and a link to the word's entry. Words are found as a reader compares texts, not byte
    // by byte (DictionaryWordSearch). Applying it again with the same words changes nothing.
    template <class Words> void ApplyDictionaryWord(const Words& words, const TaggingProgress& progress = {})
    {
        std::vector<const MasterDictionaryWord*> list;
        for (const auto& word : words) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(word)>, MasterDictionaryWord>) {
                list.push_back(&word);
            } else {
                list.push_back(&*word);
            }
        }
        ApplyDictionaryWordList(list, progress);
    }

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("id", &Story::Id), Field("paragraphs", &Story::Paragraphs)};
    }

private:
    static void BuildParagraphs(std::vector<Paragraph>& paragraphs);
    void ApplyDictionaryWordList(
        const std::vector<const MasterDictionaryWord*>& given, const TaggingProgress& progress);
};

} // namespace ostrel
