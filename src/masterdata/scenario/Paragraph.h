#pragma once

#include "engine/serial/Field.h"
#include "engine/serial/Formatter.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace ostrel {

class IAssetRequestHandler;
class MemoryDatabase;

// One step of a story: a line of text with its speaker and the staging around it. Mutable: the
// story player fills the asset members and carries staging over while it plays.
class Paragraph {
public:
    // A link to a dictionary word's entry in the log message; the group "id" holds the word's id.
    static constexpr std::string_view LinkTagRegex = R"(<link=(?<id>\w+)>)";

    int32_t Id = 0;
    std::optional<std::string> Message;
    std::optional<std::string> LogMessage;
    std::optional<std::string> Speaker;
    std::optional<std::string> CharacterCenter;
    std::optional<std::string> CharacterLeft;
    std::optional<std::string> CharacterRight;
    std::optional<std::string> Background;
    std::optional<std::string> FadeType;
    std::optional<std::string> Bgm;
    std::optional<std::string> Se;
    std::optional<std::string> Place;
    std::optional<std::string> Effect1;
    std::optional<std::string> Effect1Value;
    std::optional<std::string> Effect2;
    std::optional<std::string> Effect2Value;
    std::optional<std::string> Effect3;
    std::optional<std::string> Effect3Value;
    std::optional<std::string> Effect4;
    std::optional<std::string> Effect4Value;
    std::optional<std::string> Effect5;
    std::optional<std::string> Effect5Value;
    int32_t TalkSelectionGroupId = 0;
    int32_t ConditionTalkSelectionNum = 0;
    std::optional<std::string> AfterTapEffect;
    std::optional<std::string> AfterTapEffectValue;
    std::optional<std::string> ValidDictionaryWords;

    // Filled by RequireAssets; never encoded.
    std::shared_ptr<const MasterCharacterAssetSetting> CharacterCenterAssetSetting;
    std::shared_ptr<const MasterCharacterAssetSetting> CharacterLeftAssetSetting;
    std::shared_ptr<const MasterCharacterAssetSetting> CharacterRightAssetSetting;
    std::string SpeakerSpriteName;

    // Declares every asset the paragraph needs (character pictures, sound effect, background,
    // effect templates, the speaker's name frame) and fills the four asset members, looking
    // the codes up in the master database (by default the one MasterManager holds; fails with
    // std::logic_error before the master data is loaded).
    void RequireAssets(IAssetRequestHandler& handler);
    void RequireAssets(IAssetRequestHandler& handler, const MemoryDatabase& database);

    // Fills the empty staging columns from the paragraph before; "null" is a value and stops
    // the carry-over.
    void ApplyPrevParagraph(const Paragraph& previous);

    // Ids of the "<link=id>" tags of the log message, in order of first appearance.
    std::vector<int32_t> IncludedDictionaryWordIds() const;
    // The same for any text: a link whose id is not a 32-bit decimal number links nothing.
    static std::vector<int32_t> LinkedDictionaryWordIds(std::string_view logMessage);

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("id", &Paragraph::Id), Field("message", &Paragraph::Message),
            Field("log_message", &Paragraph::LogMessage), Field("speaker", &Paragraph::Speaker),
            Field("character_center", &Paragraph::CharacterCenter), Field("character_left", &Paragraph::CharacterLeft),
            Field("character_right", &Paragraph::CharacterRight), Field("background", &Paragraph::Background),
            Field("fade_type", &Paragraph::FadeType), Field("bgm", &Paragraph::Bgm), Field("se", &Paragraph::Se),
            Field("place", &Paragraph::Place), Field("effect1", &Paragraph::Effect1),
            Field("effect1_value", &Paragraph::Effect1Value), Field("effect2", &Paragraph::Effect2),
            Field("effect2_value", &Paragraph::Effect2Value), Field("effect3", &Paragraph::Effect3),
            Field("effect3_value", &Paragraph::Effect3Value), Field("effect4", &Paragraph::Effect4),
            Field("effect4_value", &Paragraph::Effect4Value), Field("effect5", &Paragraph::Effect5),
            Field("effect5_value", &Paragraph::Effect5Value),
            Field("talk_selection_group_id", &Paragraph::TalkSelectionGroupId),
            Field("condition_talk_selection_num", &Paragraph::ConditionTalkSelectionNum),
            Field("after_tap_effect", &Paragraph::AfterTapEffect),
            Field("after_tap_effect_value", &Paragraph::AfterTapEffectValue),
            Field("valid_dictionary_words", &Paragraph::ValidDictionaryWords)};
    }

private:
    void LoadCharacterAssetSettings(const MemoryDatabase& database);
    void RequireEffectAsset(IAssetRequestHandler& handler, const MemoryDatabase& database,
        const std::optional<std::string>& effect, const std::optional<std::string>& value);
};

} // namespace ostrel

namespace engine::serial {

// A scenario's paragraph list: nil reads as no paragraphs and a nil paragraph as an empty one,
// so the story player never meets a missing paragraph.
template <> struct Formatter<std::vector<ostrel::Paragraph>> {
    static void Serialize(Writer& writer, const std::vector<ostrel::Paragraph>& paragraphs, const Options& options);
    static std::vector<ostrel::Paragraph> Deserialize(Reader& reader, const Options& options);
};

} // namespace engine::serial
