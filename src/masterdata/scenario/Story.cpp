#include "masterdata/scenario/Story.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/assets/TextAsset.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"
#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "masterdata/scenario/ScenarioImportError.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace ostrel {
namespace {

constexpr std::string_view DefaultAfterTapEffect = "Fadein";
constexpr std::string_view DefaultAfterTapEffectValue = "0.4-0.1686275,0.1411765,0.2196079,1-0-true";
constexpr std::string_view HighlightOpen = "><color=#fff958>";
constexpr std::string_view LogClose = "</color></link></ruby>";
constexpr std::string_view RubyOpen = "<ruby=";
constexpr std::string_view RubyClose = "</ruby>";

bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

bool IsNumberSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal 32-bit integer with optional surrounding white space and a leading sign.
std::optional<int32_t> ParseInt32(std::string_view text)
{
    while (!text.empty() && IsNumberSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

using ParagraphSetter = std::function<void(Paragraph&, const std::string&)>;

void SetProperty(std::optional<std::string> Paragraph::*field, Paragraph& paragraph, const std::string& text)
{
    if (!text.empty()) {
        paragraph.*field = text;
    }
}

void SetProperty(int32_t Paragraph::*field, Paragraph& paragraph, const std::string& text)
{
    if (text.empty()) {
        return;
    }
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value) {
        throw ScenarioImportError("\"" + text + "\" is not an integer");
    }
    paragraph.*field = *value;
}

// Paragraph key to the field it sets, from the same declarations the scenario file uses.
std::map<std::string_view, ParagraphSetter> GetParagraphPropertyInfo()
{
    std::map<std::string_view, ParagraphSetter> setters;
    std::apply(
        [&](const auto&... field) {
            ((setters[field.name] = [member = field.member](Paragraph& paragraph,
                                        const std::string& text) { SetProperty(member, paragraph, text); }),
                ...);
        },
        Paragraph::SerialFields());
    return setters;
}

// Deletes every match of a pattern; `match` gives the end of a match starting at a position.
template <class Match> std::string RemoveMatches(std::string_view text, Match match)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (const std::optional<size_t> end = match(text, i)) {
            i = *end;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// "<ruby=.+?>": the reading runs to the first '>' after at least one character, within a line.
std::optional<size_t> MatchRubyOpen(std::string_view text, size_t at)
{
    if (text.substr(at, RubyOpen.size()) != RubyOpen) {
        return std::nullopt;
    }
    const size_t reading = at + RubyOpen.size();
    for (size_t q = reading + 1; q < text.size(); ++q) {
        if (IsLineBreak(text[q - 1])) {
            return std::nullopt;
        }
        if (text[q] == '>') {
            return q + 1;
        }
    }
    return std::nullopt;
}

// "<ruby=.+?><link=[0-9]+?><color=#fff958>": a ruby opening followed by a link opening.
std::optional<size_t> MatchLogOpen(std::string_view text, size_t at)
{
    if (text.substr(at, RubyOpen.size()) != RubyOpen) {
        return std::nullopt;
    }
    constexpr std::string_view LinkOpen = "><link=";
    const size_t reading = at + RubyOpen.size();
    for (size_t q = reading + 1; q < text.size(); ++q) {
        if (IsLineBreak(text[q - 1])) {
            return std::nullopt;
        }
        if (text.substr(q, LinkOpen.size()) != LinkOpen) {
            continue;
        }
        size_t digits = q + LinkOpen.size();
        const size_t first = digits;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        if (digits > first && text.substr(digits, HighlightOpen.size()) == HighlightOpen) {
            return digits + HighlightOpen.size();
        }
    }
    return std::nullopt;
}

std::optional<size_t> MatchLiteral(std::string_view text, size_t at, std::string_view literal)
{
    if (text.substr(at, literal.size()) == literal) {
        return at + literal.size();
    }
    return std::nullopt;
}

// Removes the tags this tagging writes, so that tagging again starts from the plain text.
std::string RemoveOldTags(std::string_view message)
{
    std::string text = RemoveMatches(message, MatchLogOpen);
    text = RemoveMatches(text, [](std::string_view t, size_t at) { return MatchLiteral(t, at, LogClose); });
    text = RemoveMatches(text, MatchRubyOpen);
    return RemoveMatches(text, [](std::string_view t, size_t at) { return MatchLiteral(t, at, RubyClose); });
}

// Wraps every occurrence of `value` that is not already inside a ruby; searches ordinally.
void TagWord(std::string& text, std::string_view value, std::string_view open, std::string_view close)
{
    size_t position = 0;
    while (true) {
        const size_t occurrence = text.find(value, position);
        if (occurrence == std::string::npos) {
            return;
        }
        const size_t nextClose = text.find(RubyClose, occurrence);
        const size_t nextOpen = text.find(RubyOpen, occurrence);
        if (nextClose != std::string::npos && (nextOpen == std::string::npos || nextOpen > nextClose)) {
            // Inside a ruby already: go on after its closing tag, which always moves forward.
            position = nextClose + RubyClose.size();
            continue;
        }
        text.insert(occurrence + value.size(), close);
        text.insert(occurrence, open);
        position = occurrence + open.size() + value.size() + close.size();
    }
}

std::vector<std::string_view> SplitAtComma(std::string_view text)
{
    std::vector<std::string_view> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

std::string Story::ScenarioAddress(int32_t storyId)
{
    return "Master/Scenario/" + std::to_string(storyId);
}

void Story::RequireTextAsset(IAssetRequestHandler& handler, int32_t storyId)
{
    handler.RequireAsset<engine::TextAsset>(ScenarioAddress(storyId));
}

Story Story::Load(const IAssetMap& assets, int32_t storyId)
{
    const std::string address = ScenarioAddress(storyId);
    const std::shared_ptr<const engine::TextAsset> asset = assets.GetAsset<engine::TextAsset>(address);
    if (!asset) {
        throw engine::AssetLoadException(address, "scenario file " + address + " is not loaded");
    }
    return Decode(asset->Bytes());
}

Story Story::Decode(std::span<const uint8_t> bytes)
{
    if (!bytes.empty() && bytes[0] == 0xC0) {
        throw engine::serial::SerializationError("scenario file holds nil, not a story", 0);
    }
    engine::serial::Reader reader(bytes);
    Story story = engine::serial::Serializer::Deserialize<Story>(reader, engine::serial::Serializer::DefaultOptions());
    if (!reader.End()) {
        // One document per file: anything after it means the file is not what it claims.
        throw engine::serial::SerializationError(
            "scenario file has " + std::to_string(reader.Remaining()) + " bytes after the story", reader.Offset());
    }
    return story;
}

std::vector<uint8_t> Story::Encode() const
{
    return engine::serial::Serializer::Serialize(*this);
}

Story Story::ParseSpreadSheet(const SpreadSheet& sheet)
{
    const std::map<std::string_view, ParagraphSetter> properties = GetParagraphPropertyInfo();
    if (sheet.size() < 2) {
        throw ScenarioImportError("the sheet has no paragraph row");
    }
    std::map<std::string, size_t, std::less<>> columns;
    for (size_t column = 0; column < sheet[0].size(); ++column) {
        const SpreadSheetCell& name = sheet[0][column];
        if (!name) {
            throw ScenarioImportError("header cell " + std::to_string(column + 1) + " is empty");
        }
        if (!columns.emplace(*name, column).second) {
            throw ScenarioImportError("header names \"" + *name + "\" twice");
        }
    }

    std::vector<Paragraph> paragraphs;
    paragraphs.reserve(sheet.size());
    for (size_t rowIndex = 1; rowIndex < sheet.size(); ++rowIndex) {
        const SpreadSheetRow& row = sheet[rowIndex];
        Paragraph paragraph;
        for (const auto& [key, setter] : properties) {
            const auto column = columns.find(key);
            if (column == columns.end() || column->second >= row.size() || !row[column->second]) {
                continue;
            }
            try {
                setter(paragraph, *row[column->second]);
            } catch (const ScenarioImportError& error) {
                throw ScenarioImportError(
                    "row " + std::to_string(rowIndex + 1) + ", column \"" + std::string(key) + "\": " + error.what());
            }
        }
        paragraphs.push_back(std::move(paragraph));
    }
    const Paragraph& last = paragraphs.back();
    if (last.TalkSelectionGroupId >= 1 && last.ConditionTalkSelectionNum == 0) {
        // The story ends on a talk selection: the choice needs a paragraph to lead to.
        paragraphs.emplace_back();
    }
    BuildParagraphs(paragraphs);

    Story story;
    story.Paragraphs = std::move(paragraphs);
    return story;
}

void Story::BuildParagraphs(std::vector<Paragraph>& paragraphs)
{
    std::string left(NullText), center(NullText), right(NullText);
    for (Paragraph& paragraph : paragraphs) {
        if (IsEmpty(paragraph.CharacterLeft)) {
            paragraph.CharacterLeft = left;
        }
        if (IsEmpty(paragraph.CharacterCenter)) {
            paragraph.CharacterCenter = center;
        }
        if (IsEmpty(paragraph.CharacterRight)) {
            paragraph.CharacterRight = right;
        }
        left = *paragraph.CharacterLeft;
        center = *paragraph.CharacterCenter;
        right = *paragraph.CharacterRight;
    }
    if (paragraphs.empty()) {
        return;
    }
    Paragraph& last = paragraphs.back();
    if (IsEmpty(last.AfterTapEffect)) {
        last.AfterTapEffect = std::string(DefaultAfterTapEffect);
    }
    if (IsEmpty(last.AfterTapEffectValue)) {
        last.AfterTapEffectValue = std::string(DefaultAfterTapEffectValue);
    }
}

void Story::ApplyDictionaryWordList(const std::vector<const MasterDictionaryWord*>& given)
{
    // Longest first, by UTF-16 length as the authoring side counts; ties keep the given order.
    std::vector<std::pair<size_t, const MasterDictionaryWord*>> byLength;
    byLength.reserve(given.size());
    for (const MasterDictionaryWord* word : given) {
        byLength.emplace_back(word->Value() ? engine::serial::Utf16Length(*word->Value()) : 0, word);
    }
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const MasterDictionaryWord*> words;
    words.reserve(byLength.size());
    for (const auto& entry : byLength) {
        words.push_back(entry.second);
    }
    for (Paragraph& paragraph : Paragraphs) {
        if (IsEmpty(paragraph.Message)) {
            continue;
        }
        std::string message = engine::serial::ReplaceAll(*paragraph.Message, "\r", "");
        message = RemoveOldTags(message);
        std::string log = message;

        std::optional<std::vector<std::string_view>> allowed;
        if (!IsEmpty(paragraph.ValidDictionaryWords)) {
            allowed = SplitAtComma(*paragraph.ValidDictionaryWords);
        }
        for (const MasterDictionaryWord* word : words) {
            if (IsEmpty(word->Value())) {
                continue;
            }
            const std::string& value = *word->Value();
            if (allowed && std::find(allowed->begin(), allowed->end(), value) == allowed->end()) {
                continue;
            }
            const std::string rubyOpen = std::string(RubyOpen) + word->Ruby().value_or("") + ">";
            TagWord(message, value, rubyOpen, RubyClose);
            if (IsEmpty(word->Description())) {
                TagWord(log, value, rubyOpen, RubyClose);
            } else {
                const std::string logOpen
                    = rubyOpen + "<link=" + std::to_string(word->Id()) + std::string(HighlightOpen);
                TagWord(log, value, logOpen, LogClose);
            }
        }
        paragraph.Message = std::move(message);
        paragraph.LogMessage = std::move(log);
    }
}

} // namespace ostrel
