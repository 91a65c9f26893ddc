/*
 * Builds a Story from a spreadsheet whose first row names the columns and whose later rows each
 * become one paragraph. A map from property key to setter drives the reading: for every row each
 * known key is looked up among the headers, so a column that matches no property is ignored. Once
 * the rows are read, BuildParagraphs fills the gaps that depend on neighbouring paragraphs or on
 * being last. Bad headers, missing rows and malformed integers end the import with a
 * ScenarioImportError.
 */
#include "masterdata/scenario/Story.h"

#include "masterdata/scenario/ScenarioImportError.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace ostrel {
namespace {

constexpr std::string_view DefaultAfterTapEffect = "Fadein";
constexpr std::string_view DefaultAfterTapEffectValue = "0.4-0.1686275,0.1411765,0.2196079,1-0-true";

bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

bool IsNumberSpace(char c)
{
    // The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
    // return.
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
    // std::from_chars accepts a leading '-' but not '+', so the plus is dropped by hand. Without
    // the inner check "+-5" would then pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops at 'a' and is refused, as is "2147483648",
    // which overflows 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

using ParagraphSetter = std::function<void(Paragraph&, const std::string&)>;

// An empty cell leaves the field as the Paragraph was constructed, so it never replaces a default
// with empty text.
void SetProperty(std::optional<std::string> Paragraph::*field, Paragraph& paragraph, const std::string& text)
{
    if (!text.empty()) {
        paragraph.*field = text;
    }
}

// Only a truly empty cell keeps the default; one holding just spaces reaches ParseInt32, yields no
// number and throws.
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
    // The fold makes one map entry per declared field, and the type of the member pointer picks
    // the text or the integer SetProperty. A field of another type needs its own overload before
    // this compiles.
    std::apply(
        [&](const auto&... field) {
            ((setters[field.name] = [member = field.member](Paragraph& paragraph,
                                        const std::string& text) { SetProperty(member, paragraph, text); }),
                ...);
        },
        Paragraph::SerialFields());
    return setters;
}

} // namespace

Story Story::ParseSpreadSheet(const SpreadSheet& sheet)
{
    const std::map<std::string_view, ParagraphSetter> properties = GetParagraphPropertyInfo();
    // A header and at least one row are required, which also guarantees that paragraphs.back()
    // below has an element.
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
            // A row may be shorter than the header; a missing column, a missing cell and an unset
            // cell all keep the field's default.
            if (column == columns.end() || column->second >= row.size() || !row[column->second]) {
                continue;
            }
            try {
                setter(paragraph, *row[column->second]);
            } catch (const ScenarioImportError& error) {
                // Rows are counted from 1 with the header included, so rowIndex 1 is reported as
                // row 2, as a spreadsheet numbers it.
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
    // Runs after the possible extra paragraph is appended, so that one inherits the characters
    // and, being last, receives the tap effect defaults.
    BuildParagraphs(paragraphs);

    Story story;
    story.Paragraphs = std::move(paragraphs);
    return story;
}

// Carries each character slot forward on its own: left cells "A", empty, "B", empty become "A",
// "A", "B", "B". Slots empty from the start get NullText. A cell that holds NullText itself counts
// as filled, so it ends the carry of an earlier name.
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

} // namespace ostrel
