/*
 * Checks a scenario sheet against the master tables and the drawn pictures, throwing a
 * ContentError at the first fault. Check first maps the header's names to columns, then reads the
 * paragraph rows from top to bottom, and last compares the story rows that use the sheet with what
 * it offers. The row pass carries state downwards (choice groups offered, particle effects
 * created, the timeline still shown), so the order of rows decides what passes. FadeProblem only
 * describes a fault; its caller places it at a cell.
 */
#include "ScenarioCheck.h"

#include "masterdata/scenario/Paragraph.h"

#include <charconv>
#include <map>
#include <set>

namespace ostrel::content {
namespace {

using nlohmann::json;

// The speakers whose log entries show a round icon, and the icon's address.
const std::map<std::string_view, std::string_view> SpeakerIcons = {
    {"ソルネ", "Images/Character/icon/character_icon_round_sorune"},
    {"ユナキ", "Images/Character/icon/character_icon_round_yunaki"},
    {"ロゥ", "Images/Character/icon/character_icon_round_ro"},
    {"カゲリド", "Images/Character/icon/character_icon_round_kagerido"},
    {"ハルセ", "Images/Character/icon/character_icon_round_haruse"},
};

// Keywords the story player's presenter reads from the first effect only.
const std::set<std::string_view> PresenterKeywords
    = {"StillIn", "StillOut", "ShowTimeline", "ResumeAndWaitForTimeline", "HideTimeline", "NameSettingDialog"};
// Keywords the stage plays, from any of the five effects.
const std::set<std::string_view> StageKeywords = {"BeginRemind", "EndRemind", "FieldAnimation", "DeleteParticleEffect",
    "Flash", "LeftTopNoticeAnimation", "ParticleEffect", "Shake"};
// Keywords whose value names something; the others do not read it.
const std::set<std::string_view> KeywordsWithValue
    = {"StillIn", "ShowTimeline", "FieldAnimation", "DeleteParticleEffect", "LeftTopNoticeAnimation", "ParticleEffect"};

// The whole text has to be consumed: "0.5" passes, while "0.5s", " 1" and empty text do not, as
// from_chars skips no spaces.
bool IsNumber(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Always returns at least one part, which lets FadeProblem read parts[0] unchecked. Empty parts
// are kept: "a,,b" gives three and empty text gives one. The parts are views into the text and
// must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

// Gathers one field of a table into a set that owns its strings; the transparent comparison allows
// lookup by string_view without a copy.
std::set<std::string, std::less<>> Codes(const MasterSources& master, const char* table, const char* field)
{
    std::set<std::string, std::less<>> codes;
    for (const json& row : master.Rows(table))
        codes.insert(MasterSources::Text(row, field));
    return codes;
}

// Strips outer spaces and a leading plus, which from_chars would refuse, so "+3 " gives 3. "3.0"
// gives none for its unread rest, and 3000000000 gives none because it overflows 32 bits.
std::optional<int32_t> Integer(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Returns none for a fade in order, otherwise the end of a sentence for the caller's message.
// "0.5-0,0,0,1-1" splits into fade-in seconds, a colour and fade-out seconds, of which only the
// first is required.
std::optional<std::string> ScenarioCheck::FadeProblem(std::string_view fade)
{
    if (fade == "Normal" || fade == "Light")
        return std::nullopt;
    // The minus sign is the separator, so a negative number can't be written: "-1" yields an empty
    // first part and is refused.
    const std::vector<std::string_view> parts = Split(fade, '-');
    if (!IsNumber(parts[0]))
        return "its first part \"" + std::string(parts[0]) + "\" is not the fade-in seconds";
    if (parts.size() >= 2) {
        const std::vector<std::string_view> colour = Split(parts[1], ',');
        if (colour.size() < 4)
            return "its colour \"" + std::string(parts[1]) + "\" has fewer than four components r,g,b,a";
        // Only the first four components are looked at; further ones are let through.
        for (size_t i = 0; i < 4; ++i) {
            if (!IsNumber(colour[i]))
                return "its colour component \"" + std::string(colour[i]) + "\" is not a number";
        }
    }
    if (parts.size() >= 3 && !IsNumber(parts[2]))
        return "its third part \"" + std::string(parts[2]) + "\" is not the fade-out seconds";
    return std::nullopt;
}

void ScenarioCheck::Check(const ScenarioSheet& sheet, const MasterSources& master, const ArtSources& art)
{
    // Row 0 is the header, so a usable sheet has at least two rows.
    if (sheet.cells.size() < 2)
        throw ContentError(sheet.path, "the sheet has no paragraph row under its header");
    std::set<std::string_view> keys;
    // The accepted names are taken from Paragraph's own serial fields, so the check follows that
    // type when its fields change.
    std::apply([&](const auto&... field) { (keys.insert(field.name), ...); }, Paragraph::SerialFields());
    std::map<std::string, size_t, std::less<>> columns;
    const SpreadSheetRow& header = sheet.cells[0];
    for (size_t i = 0; i < header.size(); ++i) {
        // A blank header cell is looked up as an empty name, not skipped.
        const std::string name = header[i].value_or("");
        if (!keys.contains(name))
            throw ContentError(sheet.path, 1, std::to_string(i + 1), "\"" + name + "\" is no paragraph key");
        if (!columns.emplace(name, i).second)
            throw ContentError(sheet.path, 1, std::to_string(i + 1), "\"" + name + "\" names a column twice");
    }
    if (!columns.contains("message"))
        throw ContentError(sheet.path, "the header has no \"message\" column");

    // The code sets are gathered once here, so that each cell below costs a lookup and not a walk
    // through a table.
    const auto characters = Codes(master, "character_asset_setting", "AssetCode");
    const auto backgrounds = Codes(master, "background", "AssetCode");
    const auto music = Codes(master, "bgm", "AssetCode");
    const auto sounds = Codes(master, "se", "AssetCode");
    const auto fieldAnimations = Codes(master, "story_field_animation", "ScriptCode");
    const auto particles = Codes(master, "story_particle_effect", "ScriptCode");
    const auto words = Codes(master, "dictionary_word", "Value");
    // Maps each choice group to the choice numbers it holds, for testing the conditions of
    // paragraphs.
    std::map<int32_t, std::set<int32_t>> groups;
    for (const json& row : master.Rows("talk_selection"))
        groups[MasterSources::Int(row, "TalkSelectionGroupId")].insert(MasterSources::Int(row, "SelectionNum"));

    // State carried from row to row: groups offered so far, particle codes created so far, and the
    // row, counted from 1, of a timeline not yet hidden.
    std::set<int32_t> offered;
    std::set<std::string, std::less<>> created;
    std::optional<size_t> timelineRow;
    for (size_t r = 1; r < sheet.cells.size(); ++r) {
        const SpreadSheetRow& row = sheet.cells[r];
        // A missing column, a row shorter than the header and a blank cell all read as empty text,
        // so the checks below need not tell them apart.
        const auto cell = [&](std::string_view name) -> std::string_view {
            const auto column = columns.find(name);
            if (column == columns.end() || column->second >= row.size() || !row[column->second])
                return {};
            return *row[column->second];
        };
        // Builds the error without throwing it. The header counts as row 1, so the first paragraph
        // (r = 1) is reported as row 2.
        const auto fail = [&](std::string_view name, const std::string& fault) {
            return ContentError(sheet.path, r + 1, std::string(name), fault);
        };
        // Empty cells pass. With nullable set the literal text "null" passes too, which the
        // character, background and bgm columns allow and se does not.
        const auto code = [&](std::string_view name, const std::set<std::string, std::less<>>& known, const char* table,
                              bool nullable) {
            const std::string_view value = cell(name);
            if (value.empty() || (nullable && value == "null") || known.contains(value))
                return;
            throw fail(name, "no row of " + std::string(table) + " has the AssetCode \"" + std::string(value) + "\"");
        };
        // An empty cell counts as 0, which the selection checks below take as no group or no
        // condition.
        const auto integer = [&](std::string_view name) {
            const std::string_view value = cell(name);
            if (value.empty())
                return 0;
            const std::optional<int32_t> number = Integer(value);
            if (!number)
                throw fail(name, "\"" + std::string(value) + "\" is not an integer");
            return *number;
        };
        const auto fade = [&](std::string_view name) {
            const std::string_view value = cell(name);
            if (value.empty())
                return;
            if (const auto problem = FadeProblem(value))
                throw fail(name, "\"" + std::string(value) + "\" is no fade: " + *problem);
        };

        // Called only to reject text that is no integer; the value is not used.
        integer("id");
        for (const char* position : {"character_center", "character_left", "character_right"})
            code(position, characters, "character_asset_setting", true);
        code("background", backgrounds, "background", true);
        code("bgm", music, "bgm", true);
        code("se", sounds, "se", false);
        fade("fade_type");

        const std::string_view afterTap = cell("after_tap_effect");
        if (!afterTap.empty() && afterTap != "Fadein" && afterTap != "FadeinWithoutUI")
            throw fail("after_tap_effect", "\"" + std::string(afterTap) + "\" is neither Fadein nor FadeinWithoutUI");
        // This has to look at the raw cell, since the fade check after it would accept a
        // well-formed value that belongs to no effect.
        if (afterTap.empty() && !cell("after_tap_effect_value").empty())
            throw fail("after_tap_effect_value", "is given without an after_tap_effect");
        fade("after_tap_effect_value");

        for (int n = 1; n <= 5; ++n) {
            const std::string effectColumn = "effect" + std::to_string(n);
            const std::string valueColumn = effectColumn + "_value";
            const std::string_view effect = cell(effectColumn), value = cell(valueColumn);
            if (effect.empty()) {
                if (!value.empty())
                    throw fail(valueColumn, "is given without an " + effectColumn);
                continue;
            }
            // Tested before the unknown-keyword check, so that a known keyword in the wrong column
            // gets the more exact message. It also ensures that the timeline keywords occur in
            // effect1 only.
            if (PresenterKeywords.contains(effect) && n != 1)
                throw fail(effectColumn, std::string(effect) + " works only in effect1");
            if (!PresenterKeywords.contains(effect) && !StageKeywords.contains(effect))
                throw fail(effectColumn, "\"" + std::string(effect) + "\" is no effect of the story player");
            if (KeywordsWithValue.contains(effect) && value.empty())
                throw fail(valueColumn, std::string(effect) + " needs a value");
            if (effect == "FieldAnimation" && !fieldAnimations.contains(value))
                throw fail(
                    valueColumn, "no row of story_field_animation has the ScriptCode \"" + std::string(value) + "\"");
            // The effects are taken from 1 to 5, so a ParticleEffect in effect1 already counts for
            // a DeleteParticleEffect in effect2 of the same row.
            if (effect == "ParticleEffect" || effect == "DeleteParticleEffect") {
                if (!particles.contains(value))
                    throw fail(valueColumn,
                        "no row of story_particle_effect has the ScriptCode \"" + std::string(value) + "\"");
                if (effect == "ParticleEffect")
                    created.emplace(value);
                else if (!created.contains(value))
                    throw fail(
                        valueColumn, "no ParticleEffect with this code comes before, so there is nothing to delete");
            }
            // One timeline at a time: shown in row 4 and again in row 7 without a HideTimeline
            // between, the fault is at row 7 and names row 4. ResumeAndWaitForTimeline leaves it
            // shown.
            if (effect == "ShowTimeline") {
                if (timelineRow)
                    throw fail(effectColumn, "the timeline of row " + std::to_string(*timelineRow) + " is still shown");
                timelineRow = r + 1;
            }
            if ((effect == "ResumeAndWaitForTimeline" || effect == "HideTimeline") && !timelineRow)
                throw fail(effectColumn, std::string(effect) + " needs a ShowTimeline before it");
            if (effect == "HideTimeline")
                timelineRow.reset();
        }

        // The two numbers together give the paragraph's part: a group with condition 0 offers the
        // choices, a group with another condition belongs to one choice, and neither means no
        // selection.
        const int32_t group = integer("talk_selection_group_id");
        const int32_t condition = integer("condition_talk_selection_num");
        // Must precede the condition check, whose groups.at(group) would throw an out_of_range
        // without a cell if the group were unknown.
        if (group > 0 && !groups.contains(group))
            throw fail("talk_selection_group_id", "no talk_selection row is in group " + std::to_string(group));
        if (condition != 0 && group <= 0)
            throw fail("condition_talk_selection_num", "a condition needs the talk_selection_group_id it is on");
        // Recorded as the rows go by, so a conditional paragraph passes only below a row offering
        // its group. With group 3 offered in row 5, a condition on it in row 4 fails and one in
        // row 6 passes.
        if (group > 0 && condition == 0)
            offered.insert(group);
        if (group > 0 && condition != 0) {
            if (!groups.at(group).contains(condition))
                throw fail("condition_talk_selection_num",
                    "group " + std::to_string(group) + " has no choice numbered " + std::to_string(condition));
            if (!offered.contains(group))
                throw fail("talk_selection_group_id",
                    "no row before offers group " + std::to_string(group) + ", so the paragraph would never show");
        }

        const std::string speaker(cell("speaker"));
        // Speakers outside the table need no picture; for those in it, the icon must be among the
        // drawn ones.
        if (const auto icon = SpeakerIcons.find(speaker); icon != SpeakerIcons.end() && !art.HasPicture(icon->second))
            throw fail("speaker",
                "the reading log shows the icon " + std::string(icon->second) + ", which no row of art/ draws");
        const std::string_view valid = cell("valid_dictionary_words");
        if (!valid.empty()) {
            // The words are compared without trimming, so in "a, b" the second one is looked up
            // with its leading space.
            for (const std::string_view word : Split(valid, ',')) {
                if (!words.contains(word))
                    throw fail("valid_dictionary_words", "\"" + std::string(word) + "\" is no dictionary word's Value");
            }
        }
    }
    // The row is already counted from 1, so nothing is added. The column is certain because
    // ShowTimeline is refused in effect2 to effect5.
    if (timelineRow)
        throw ContentError(
            sheet.path, *timelineRow, "effect1", "the timeline shown here is never hidden (HideTimeline)");

    // The opposite direction: a story that uses this sheet and names a group needs some paragraph
    // to offer it. It runs after the row loop because offered is complete only then; a group of 0
    // or less asks for nothing.
    const json& stories = master.Rows("story");
    for (size_t i = 0; i < stories.size(); ++i) {
        if (MasterSources::Text(stories[i], "SheetName") != sheet.name)
            continue;
        const int32_t group = MasterSources::Int(stories[i], "TalkSelectionGroupId");
        if (group > 0 && !offered.contains(group))
            throw master.Fault("story", i, "TalkSelectionGroupId",
                "no paragraph of " + sheet.path.filename().string() + " offers group " + std::to_string(group));
    }
}

} // namespace ostrel::content
