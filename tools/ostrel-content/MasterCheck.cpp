/*
 * Checks the master rows against each other, the planned pictures and the names of the scenario
 * sheets, and throws at the first fault. Checker indexes the rows by Id when it is built; its Rows
 * method then walks a table and remembers the current row, so that the field checks called from
 * inside the walk can name it in their fault. Check goes through the tables one by one and relies
 * on that order in one place: the chapters collect the characters that the introductions need
 * later. Last come the few rows that the game expects to exist whatever else the tables hold.
 */
#include "MasterCheck.h"

#include <charconv>
#include <map>

namespace ostrel::content {
namespace {

using nlohmann::json;

// Compared whole with the AssetCode of the bgm rows at the end of Check, so renaming such a row
// means changing it here too.
constexpr std::string_view TitleMusic = "テーマ曲";
constexpr std::string_view HomeMusic = "ホーム画面";
constexpr std::string_view NameFramePrefix = "Images/Story/StoryPlay/story_serif_window_name_frame_";

// The pictures every screen of a chapter loads by the chapter's id.
constexpr const char* ChapterPictures[] = {"Images/Chapter/Background/", "Images/Chapter/Character/",
    "Images/Chapter/Name/", "Images/Chapter/Tab/", "Images/Chapter/Share/"};

// Holds references to the sources and pointers to their rows, so it must not outlive either of
// them.
class Checker {
public:
    Checker(const MasterSources& master, const ArtSources& art) : _master(master), _art(art)
    {
        // Tables that other rows point to by Id. A table used with Find or Reference has to be
        // listed here, or every lookup in it comes back empty.
        for (const char* table : {"background", "chapter", "character", "character_asset_setting", "dictionary_word",
                 "story", "sub_chapter"}) {
            // emplace keeps the first row if two share an Id.
            for (const json& row : master.Rows(table))
                _ids[table].emplace(MasterSources::Int(row, "Id"), &row);
        }
        for (const json& row : master.Rows("talk_selection"))
            _groups[MasterSources::Int(row, "TalkSelectionGroupId")].insert(MasterSources::Int(row, "SelectionNum"));
    }

    const json* Find(const char* table, int32_t id) const
    {
        // A table without rows never got an entry in _ids, so a missing table and a missing Id
        // both give null.
        const auto rows = _ids.find(table);
        if (rows == _ids.end())
            return nullptr;
        const auto row = rows->second.find(id);
        return row == rows->second.end() ? nullptr : row->second;
    }

    // Each row of the table in turn, with a way to fault its fields.
    template <class Check> void Rows(const char* table, Check check) const
    {
        const json& rows = _master.Rows(table);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Set before the check runs, so Fail can name the row; _row counts from 0.
            _table = table;
            _row = i;
            check(rows[i]);
        }
    }

    // Names the row that Rows visited last, so it and the field checks below belong inside a Rows
    // callback. Faults about a table as a whole use master.Fault directly.
    [[noreturn]] void Fail(std::string_view field, const std::string& fault) const
    {
        throw _master.Fault(_table, _row, field, fault);
    }

    // A field naming a row of another table; with `optional`, 0 or less names none.
    void Reference(const json& row, std::string_view field, const char* table, bool optional = false) const
    {
        const int32_t id = MasterSources::Int(row, field);
        // Without `optional`, 0 is looked up like any other Id and normally fails.
        if (optional && id <= 0)
            return;
        if (!Find(table, id))
            Fail(field, "no row of " + std::string(table) + " has the Id " + std::to_string(id));
    }

    void Picture(const json& row, std::string_view field, bool optional = false, std::string_view prefix = "") const
    {
        const std::string address = std::string(prefix) + MasterSources::Text(row, field);
        // An empty field leaves just the prefix, which is why the comparison is with the prefix
        // and not with an empty text.
        if (optional && address == prefix)
            return;
        if (address.empty())
            Fail(field, "is empty: the screens load a picture from it");
        if (!_art.HasPicture(address))
            Fail(field, "no row of art/ draws the picture " + address);
    }

    void Filled(const json& row, std::string_view field) const
    {
        if (MasterSources::Text(row, field).empty())
            Fail(field, "is empty");
    }

    bool HasGroup(int32_t group) const { return _groups.contains(group); }
    const std::set<int32_t>& Group(int32_t group) const { return _groups.at(group); }

private:
    const MasterSources& _master;
    const ArtSources& _art;
    // Table name, then Id, to the row inside the master sources; the rows are not copied.
    std::map<std::string, std::map<int32_t, const json*>> _ids;
    std::map<int32_t, std::set<int32_t>> _groups;
    // Mutable because the walk through Rows is const, while it still has to record its place.
    mutable const char* _table = "";
    mutable size_t _row = 0;
};

// "#fff" and "#ff8800cc" pass; "#12345" fails for its five digits and "fff" for the missing #.
bool IsHtmlColour(const std::string& text)
{
    if (text.empty() || text[0] != '#')
        return false;
    const size_t digits = text.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return false;
    return text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

// "255/0/16" passes; "1/2", "256/0/0" and "1/2/3/" do not.
bool IsRgb(const std::string& text)
{
    int parts = 0;
    size_t from = 0;
    // Runs once more when from equals the size, so an empty text or a trailing slash yields an
    // empty part, which from_chars rejects.
    while (from <= text.size()) {
        const size_t slash = std::min(text.find('/', from), text.size());
        int value = -1;
        // from_chars skips no spaces and stops at the first character that is no digit, so \"12a\"
        // is caught by comparing end with the slash. A number too large for int sets error.
        const auto [end, error] = std::from_chars(text.data() + from, text.data() + slash, value);
        if (error != std::errc() || end != text.data() + slash || value < 0 || value > 255)
            return false;
        ++parts;
        from = slash + 1;
    }
    return parts == 3;
}

} // namespace

void MasterCheck::Check(
    const MasterSources& master, const ArtSources& art, const std::set<std::string, std::less<>>& sheetNames)
{
    const Checker c(master, art);

    c.Rows("character", [&](const json& row) {
        c.Filled(row, "FullName");
        c.Reference(row, "DefaultCharacterAssetSettingId1", "character_asset_setting");
        // These three may be 0 for none; only the first default setting is required.
        for (const char* field :
            {"MonsterCharacterAssetSettingId1", "DefaultCharacterAssetSettingId2", "MonsterCharacterAssetSettingId2"})
            c.Reference(row, field, "character_asset_setting", true);
        c.Reference(row, "ProfileBackgroundId", "background");
        c.Reference(row, "CareerChangedStoryId", "story", true);
        c.Picture(row, "NameLabelAssetPath");
        if (!IsRgb(MasterSources::Text(row, "Rgb")))
            c.Fail("Rgb", "\"" + MasterSources::Text(row, "Rgb") + "\" is not three numbers 0 to 255 joined by /");
        // Its speeches show its name frame.
        if (!art.HasPicture(std::string(NameFramePrefix) + MasterSources::Text(row, "AssetPrefix")))
            c.Fail("AssetPrefix",
                "no row of art/ draws the name frame " + std::string(NameFramePrefix)
                    + MasterSources::Text(row, "AssetPrefix"));
    });
    // Filled by the chapters and read by character_introduction below, so the chapters have to be
    // walked first.
    std::set<int32_t> routeCharacters;
    c.Rows("chapter", [&](const json& row) {
        c.Reference(row, "CharacterId", "character");
        routeCharacters.insert(MasterSources::Int(row, "CharacterId"));
        c.Filled(row, "Name");
        c.Picture(row, "RoundIconPath");
        c.Picture(row, "TitleButtonIconPath", true);
        // A chapter with Id 3 needs "Images/Chapter/Tab/3" and its four siblings; no field names
        // them, so the fault is put on the Id.
        for (const char* prefix : ChapterPictures) {
            const std::string address = prefix + std::to_string(MasterSources::Int(row, "Id"));
            if (!art.HasPicture(address))
                c.Fail("Id", "no row of art/ draws the chapter's picture " + address);
        }
    });
    c.Rows("sub_chapter", [&](const json& row) {
        c.Reference(row, "ChapterId", "chapter");
        // Above 0, the row shares the tab of another sub-chapter, which must not share one itself.
        // If 4 has 0 here, 5 may name 4, but 6 may not name 5; a row naming itself fails for the
        // same reason.
        const int32_t common = MasterSources::Int(row, "CommonSubChapterId");
        if (common > 0) {
            const json* primary = c.Find("sub_chapter", common);
            if (!primary || MasterSources::Int(*primary, "ChapterId") != MasterSources::Int(row, "ChapterId")
                || MasterSources::Int(*primary, "CommonSubChapterId") > 0)
                c.Fail("CommonSubChapterId", "names no sub-chapter of the same chapter that has a tab of its own");
        }
    });
    c.Rows("story", [&](const json& row) {
        c.Reference(row, "ChapterId", "chapter");
        c.Reference(row, "SubChapterId", "sub_chapter");
        // Not null: the Reference call just above has already thrown if the row is missing.
        const json* sub = c.Find("sub_chapter", MasterSources::Int(row, "SubChapterId"));
        if (MasterSources::Int(*sub, "ChapterId") != MasterSources::Int(row, "ChapterId"))
            c.Fail("SubChapterId", "names a sub-chapter of another chapter");
        c.Reference(row, "UnlockStoryId", "story", true);
        c.Filled(row, "Title");
        c.Filled(row, "StartAnimation");
        c.Picture(row, "ThumbnailPath");
        const std::string sheet = MasterSources::Text(row, "SheetName");
        if (!sheetNames.contains(sheet))
            c.Fail("SheetName", "no scenario/" + sheet + ".csv holds the story's sheet");
        // 0 or less means the story offers no choice.
        const int32_t group = MasterSources::Int(row, "TalkSelectionGroupId");
        if (group > 0 && !c.HasGroup(group))
            c.Fail("TalkSelectionGroupId", "no talk_selection row is in group " + std::to_string(group));
    });
    // Finds a group and number used twice, which the sets in Checker cannot show because they
    // merge equal numbers. Only the keys matter; the bool is never read.
    std::map<std::pair<int32_t, int32_t>, bool> numbers;
    c.Rows("talk_selection", [&](const json& row) {
        const int32_t group = MasterSources::Int(row, "TalkSelectionGroupId");
        if (group <= 0)
            c.Fail("TalkSelectionGroupId", "a choice belongs to a group above 0");
        if (MasterSources::Int(row, "SelectionNum") <= 0)
            c.Fail("SelectionNum", "a choice's number is above 0: 0 marks paragraphs without a condition");
        if (!numbers.emplace(std::pair {group, MasterSources::Int(row, "SelectionNum")}, true).second)
            c.Fail("SelectionNum", "another choice of group " + std::to_string(group) + " has this number");
        c.Filled(row, "Text");
        c.Reference(row, "UnlockStoryId", "story", true);
    });
    c.Rows("character_introduction", [&](const json& row) {
        c.Reference(row, "CharacterId", "character");
        c.Reference(row, "TalkCharacterId", "character");
        c.Picture(row, "RoundIconPath");
        c.Reference(row, "UnlockStoryId1", "story", true);
        c.Reference(row, "UnlockStoryId2", "story", true);
        c.Filled(row, "Text");
        for (const char* flag : {"HappyMaxRequired", "LoveMaxRequired"}) {
            if (MasterSources::Flag(row, flag) && !routeCharacters.contains(MasterSources::Int(row, "CharacterId")))
                c.Fail(flag, "the character has no chapter whose happy and love values could reach 100");
        }
    });
    c.Rows("background", [&](const json& row) {
        c.Filled(row, "AssetCode");
        // The field holds just the name, so "room" is looked up as "Background/room".
        c.Picture(row, "FileName", false, "Background/");
        const std::string colour = MasterSources::Text(row, "CharacterColorCode");
        if (!colour.empty() && !IsHtmlColour(colour))
            c.Fail("CharacterColorCode", "\"" + colour + "\" is not a colour # and 3, 4, 6 or 8 hexadecimal digits");
        c.Reference(row, "DisplayUnlockStoryId", "story", true);
    });
    c.Rows("still", [&](const json& row) {
        c.Picture(row, "FilePath");
        // Not optional, unlike the other unlock fields: a still has to name the story that unlocks
        // it.
        c.Reference(row, "UnlockStoryId", "story");
    });
    c.Rows("dictionary_word", [&](const json& row) {
        c.Filled(row, "Value");
        c.Filled(row, "Ruby");
    });
    c.Rows("story_dictionary_word_relation", [&](const json& row) {
        c.Reference(row, "StoryId", "story");
        c.Reference(row, "DictionaryWordId", "dictionary_word");
    });
    c.Rows("story_field_animation", [&](const json& row) {
        c.Filled(row, "ScriptCode");
        c.Filled(row, "AnimationName");
        const std::string controller = MasterSources::Text(row, "AnimationController");
        if (controller != "Field" && controller != "LeftCharacter" && controller != "CenterCharacter"
            && controller != "RightCharacter")
            c.Fail("AnimationController",
                "\"" + controller + "\" is none of Field, LeftCharacter, CenterCharacter, RightCharacter");
    });
    c.Rows("story_particle_effect", [&](const json& row) {
        c.Filled(row, "ScriptCode");
        c.Filled(row, "AssetPath");
    });
    // Sounds are only checked for having a code here; no sound source is looked up.
    c.Rows("se", [&](const json& row) { c.Filled(row, "AssetCode"); });
    c.Rows("bgm", [&](const json& row) { c.Filled(row, "AssetCode"); });

    // A row that is absent has no position, so these faults name only the table.
    if (!c.Find("story", 1))
        throw master.Fault("story", "no story has the Id 1, the story a new player reads first");
    if (!c.Find("chapter", 1))
        throw master.Fault("chapter", "no chapter has the Id 1, the chapter the ticket share falls back to");
    for (const std::string_view music : {TitleMusic, HomeMusic}) {
        bool found = false;
        for (const json& row : master.Rows("bgm"))
            found = found || MasterSources::Text(row, "AssetCode") == music;
        if (!found)
            throw master.Fault(
                "bgm", "no row has the AssetCode \"" + std::string(music) + "\" that the title and home screens play");
    }
}

} // namespace ostrel::content
