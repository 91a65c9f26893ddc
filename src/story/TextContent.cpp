/*
 * Prepares the speaker and message for display: puts the player's names in place of the default
 * ones, then picks the background from which of the two strings is empty. Replacement first
 * gathers its hits from the untouched text and then edits a copy, so a player's name that contains
 * a default name is not replaced again. The background is worked out in the constructor and does
 * not follow later changes to the public strings.
 */
#include "story/TextContent.h"

#include "savedata/SaveData.h"

#include "masterdata/scenario/Paragraph.h"

#include <algorithm>

namespace ostrel {
namespace {

// The text is a view into the caller's PlayerNames, which must outlive the list of hits.
struct Replacement {
    size_t position;
    size_t length;
    std::string_view text;
};

template <size_t N>
void CollectHits(std::vector<Replacement>& replacements, std::string_view text,
    const std::array<std::string_view, N>& defaults, const std::string& playerName)
{
    for (std::string_view name : defaults)
        for (size_t position : TextContent::GetAllIndices(text, name))
            replacements.push_back({position, name.size(), playerName});
}

} // namespace

TextContent::TextContent(
    std::string speaker, std::string message, std::string speakerFrameName, const SaveData* saveData)
    : Speaker(std::move(speaker)), Message(std::move(message)), SpeakerFrameName(std::move(speakerFrameName))
{
    if (saveData)
        ApplyStoryName(*saveData);
    UpdateBackgroundType();
}

TextContent::TextContent(const Paragraph& paragraph)
    : TextContent(paragraph.Speaker.value_or(""), paragraph.Message.value_or(""), paragraph.SpeakerSpriteName,
        SaveData::Instance().get())
{
}

// Works on the strings as they are now: a default name already replaced is no longer found, so a
// second call with other names does not swap it.
void TextContent::ApplyStoryName(const SaveData& saveData)
{
    const PlayerNames names = NamesOf(saveData);
    Speaker = ReplaceStoryNames(Speaker, names);
    Message = ReplaceStoryNames(Message, names);
}

TextContent::PlayerNames TextContent::NamesOf(const SaveData& saveData)
{
    // The order must match the fields of PlayerNames: as they are all strings, a mix-up would
    // still compile.
    return {saveData.KanjiSeiName(), saveData.KanjiMeiName(), saveData.KanaSeiName(), saveData.KanaMeiName()};
}

std::string TextContent::ReplaceStoryNames(std::string_view text, const PlayerNames& names)
{
    std::vector<Replacement> replacements;
    // A name the player has not set keeps the default, kana ones included: replacing with
    // nothing would take the heroine's name out of the text.
    if (!names.kanaSei.empty())
        CollectHits(replacements, text, KanaSeiTexts, names.kanaSei);
    if (!names.kanaMei.empty())
        CollectHits(replacements, text, KanaMeiTexts, names.kanaMei);
    if (!names.kanjiSei.empty())
        CollectHits(replacements, text, KanjiSeiTexts, names.kanjiSei);
    if (!names.kanjiMei.empty())
        CollectHits(replacements, text, KanjiMeiTexts, names.kanjiMei);
    // From the back, so that the positions found before any change stay valid.
    std::stable_sort(replacements.begin(), replacements.end(),
        [](const Replacement& a, const Replacement& b) { return a.position > b.position; });
    // In "霧野灯里" the hits are at bytes 0 and 6 (UTF-8, three bytes a character). Putting a
    // nine-byte name at 0 first would move the second hit to 9.
    std::string result(text);
    for (const Replacement& replacement : replacements)
        result.replace(replacement.position, replacement.length, replacement.text);
    return result;
}

std::vector<size_t> TextContent::GetAllIndices(std::string_view source, std::string_view search)
{
    std::vector<size_t> indices;
    // An empty search would match at 0 and advance by 0, so the loop below would never end.
    if (source.empty() || search.empty())
        return indices;
    for (size_t position = source.find(search); position != std::string_view::npos;
         position = source.find(search, position + search.size()))
        indices.push_back(position);
    return indices;
}

void TextContent::UpdateBackgroundType()
{
    // The speaker is tested first: without one the text counts as descriptive even when the
    // message is empty too.
    if (Speaker.empty())
        TextBackgroundType = TextBackgroundImageType::Descriptive;
    else if (Message.empty())
        TextBackgroundType = TextBackgroundImageType::None;
    else
        TextBackgroundType = TextBackgroundImageType::WithSpeaker;
}

} // namespace ostrel
