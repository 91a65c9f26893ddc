/*
 * Turns the five sheets into a checked list of pictures that can be drawn later. Load reads the
 * sheets, parses each row of the four keyed ones once so that a bad value stops the build early,
 * and enters each address in one index shared by all sheets. Plan then checks the master rows
 * against the per-code indexes and returns an address, a recipe text and a drawing closure for
 * each picture. Closures for bodies, faces, eyes and backgrounds hold `this` and parse their row
 * again when called, so the ArtSources must stay in place and alive until they have run.
 */
#include "ArtSources.h"

#include "engine/assets/AssetAddress.h"

#include <cmath>
#include <tuple>

namespace ostrel::content {
namespace {

constexpr std::string_view FullPrefix = "Images/Character/full/";
constexpr std::string_view FacePrefix = "Images/Character/face/";
constexpr std::string_view EyePrefix = "Images/Character/eye/";
constexpr std::string_view BackgroundPrefix = "Background/";
// Pictures the screens load by these very addresses.
constexpr std::string_view ScreenPictures[]
    = {"Images/Common/transparent", "Images/Story/StoryPlay/story_serif_window_name_frame_def"};

// 32-bit FNV-1a, where overflow wraps by design. Unlike std::hash, it gives one result with every
// standard library, so a seed made from a name stays the same across builds. An empty text returns
// the starting value.
uint32_t Fnv1a(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended
        // and flip the upper 24 bits too.
        hash ^= uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
}

// Returns the cell if it equals one of the choices exactly, case included. Otherwise the fault
// lists every allowed value, so a choice added to the array shows up in the message by itself.
template <size_t N>
std::string OneOf(const Sheet& sheet, size_t row, std::string_view column, const char* const (&choices)[N])
{
    const std::string text = sheet.Required(row, column);
    for (const char* choice : choices) {
        if (text == choice)
            return text;
    }
    std::string list;
    for (const char* choice : choices)
        list += (list.empty() ? "" : ", ") + std::string(choice);
    throw sheet.Fault(row, column, "\"" + text + "\" is none of " + list);
}

// The Sheet's heap address also serves as its identity: Add and Recipe compare pointers to tell
// which sheet they were given.
std::unique_ptr<Sheet> ReadSheet(const std::filesystem::path& path, std::initializer_list<std::string_view> columns)
{
    return std::make_unique<Sheet>(Sheet::Read(path, columns));
}

} // namespace

// The order matters. All five sheets are in place before the first Add, which compares against
// their pointers, and backgrounds are indexed before pictures, whose `place` is looked up among
// them.
ArtSources ArtSources::Load(const std::filesystem::path& directory)
{
    ArtSources art;
    art._bodies = ReadSheet(
        directory / "bodies.csv", {"code", "hair", "hair_style", "skin", "outfit", "outfit_style", "accent"});
    art._faces = ReadSheet(directory / "faces.csv", {"code", "expression", "ink", "blush"});
    art._eyes = ReadSheet(directory / "eyes.csv", {"code", "shape", "iris", "ink"});
    art._backgrounds = ReadSheet(directory / "backgrounds.csv", {"file_name", "scene", "top", "bottom", "accent"});
    art._pictures = ReadSheet(
        directory / "pictures.csv", {"address", "kind", "width", "height", "color", "color2", "character", "place"});
    // Indexes one sheet by its code column. The style returned by `check` is dropped; the call is
    // there for the faults it throws. A repeated code leaves `rows` unchanged without complaint,
    // but it also repeats the address, so the Add that follows throws.
    const auto keyed = [&](const Sheet& sheet, std::string_view column, std::string_view prefix,
                           std::map<std::string, size_t, std::less<>>& rows, auto check) {
        for (size_t i = 0; i < sheet.RowCount(); ++i) {
            (art.*check)(i);
            const std::string code = sheet.Required(i, column);
            rows.emplace(code, i);
            art.Add(std::string(prefix) + code, sheet, i);
        }
    };
    keyed(*art._bodies, "code", FullPrefix, art._bodyRows, &ArtSources::Body);
    keyed(*art._faces, "code", FacePrefix, art._faceRows, &ArtSources::Face);
    keyed(*art._eyes, "code", EyePrefix, art._eyeRows, &ArtSources::Eyes);
    keyed(*art._backgrounds, "file_name", BackgroundPrefix, art._backgroundRows, &ArtSources::Place);
    const Sheet& pictures = *art._pictures;
    for (size_t i = 0; i < pictures.RowCount(); ++i) {
        // These values are dropped as well and read again by Picture. Colours and `character` wait
        // until Plan, the latter because it can only be resolved with the master rows.
        OneOf(pictures, i, "kind", PictureArt::Kinds);
        pictures.Number(i, "width", 1, PictureArt::MaxSide);
        pictures.Number(i, "height", 1, PictureArt::MaxSide);
        const std::string& place = pictures.Text(i, "place");
        // An empty place means no background. Picture and Plan rely on this check when they look
        // the place up with at().
        if (!place.empty() && !art._backgroundRows.contains(place))
            throw pictures.Fault(i, "place", "no row of backgrounds.csv has the file_name \"" + place + "\"");
        art.Add(pictures.Required(i, "address"), pictures, i);
    }
    // Runs last because the index has to hold the rows of every sheet by now.
    for (const std::string_view address : ScreenPictures) {
        if (!art.HasPicture(address))
            throw ContentError(pictures.Path(), "no row draws " + std::string(address) + ", which the screens show");
    }
    return art;
}

void ArtSources::Add(const std::string& address, const Sheet& sheet, size_t row)
{
    const std::string column = &sheet == _pictures.get() ? "address"
        : &sheet == _backgrounds.get()                   ? "file_name"
                                                         : "code";
    if (const auto problem = engine::AssetAddress::Problem(address))
        throw sheet.Fault(row, column, "\"" + address + "\" is no asset address: " + *problem);
    // On a collision emplace keeps the earlier entry, so `at` names the row that claimed the
    // address first. This also catches clashes between sheets: an address "Background/pier" in
    // pictures.csv collides with the file_name "pier" in backgrounds.csv.
    const auto [at, added] = _byAddress.emplace(address, Entry {&sheet, row});
    if (!added) {
        throw sheet.Fault(row, column,
            address + " is drawn already by row " + std::to_string(Sheet::RowNumber(at->second.row)) + " of "
                + at->second.sheet->Path().filename().string());
    }
}

bool ArtSources::HasPicture(std::string_view address) const
{
    return _byAddress.contains(address);
}

// Joins the sheet's file name and the row's cells with a control character, so that the cells
// "ab", "c" and "a", "bc" give different texts. The row number is left out, so moving a row does
// not change its recipe. A column added in Load must be added here too, or edits to it leave the
// recipe as it was.
std::string ArtSources::Recipe(const Entry& entry) const
{
    const Sheet& sheet = *entry.sheet;
    std::string recipe = sheet.Path().filename().string();
    const std::vector<std::string_view> columns = &sheet == _bodies.get()
        ? std::vector<std::string_view> {"code", "hair", "hair_style", "skin", "outfit", "outfit_style", "accent"}
        : &sheet == _faces.get() ? std::vector<std::string_view> {"code", "expression", "ink", "blush"}
        : &sheet == _eyes.get()  ? std::vector<std::string_view> {"code", "shape", "iris", "ink"}
        : &sheet == _backgrounds.get()
        ? std::vector<std::string_view> {"file_name", "scene", "top", "bottom", "accent"}
        : std::vector<std::string_view> {"address", "kind", "width", "height", "color", "color2", "character", "place"};
    for (std::string_view column : columns)
        recipe += "\x1f" + sheet.Text(entry.row, column);
    return recipe;
}

// The braces fill BodyStyle by position, the four colours first and then the two styles, which is
// not the column order of the sheet.
BodyStyle ArtSources::Body(size_t row) const
{
    const Sheet& s = *_bodies;
    return {s.Color(row, "hair"), s.Color(row, "skin"), s.Color(row, "outfit"), s.Color(row, "accent"),
        OneOf(s, row, "hair_style", CharacterArt::HairStyles),
        OneOf(s, row, "outfit_style", CharacterArt::OutfitStyles)};
}

FaceStyle ArtSources::Face(size_t row) const
{
    const Sheet& s = *_faces;
    FaceStyle style {OneOf(s, row, "expression", CharacterArt::Expressions), s.Color(row, "ink"), std::nullopt};
    // Blush is optional: an empty cell leaves it unset instead of being parsed as a colour.
    if (!s.Text(row, "blush").empty())
        style.blush = s.Color(row, "blush");
    return style;
}

EyeStyle ArtSources::Eyes(size_t row) const
{
    const Sheet& s = *_eyes;
    return {OneOf(s, row, "shape", CharacterArt::EyeShapes), s.Color(row, "iris"), s.Color(row, "ink")};
}

// The seed comes from the file_name, so two rows with the same scene and colours still scatter
// their details differently, and renaming a background rearranges it.
BackgroundStyle ArtSources::Place(size_t row) const
{
    const Sheet& s = *_backgrounds;
    return {OneOf(s, row, "scene", BackgroundArt::Scenes), s.Color(row, "top"), s.Color(row, "bottom"),
        s.Color(row, "accent"), Fnv1a(s.Required(row, "file_name"))};
}

// The at() lookups would throw without naming a sheet or row, so this must run after Plan's first
// loop has checked the codes of every setting. An empty face or eye code leaves that part unset.
Likeness ArtSources::LikenessOf(const MasterSources&, const nlohmann::json& setting) const
{
    Likeness likeness {Body(_bodyRows.at(MasterSources::Text(setting, "FullAssetCode"))), std::nullopt, std::nullopt};
    const std::string face = MasterSources::Text(setting, "FaceAssetCode");
    const std::string eyes = MasterSources::Text(setting, "EyeAssetCode");
    if (!face.empty())
        likeness.face = Face(_faceRows.at(face));
    if (!eyes.empty())
        likeness.eyes = Eyes(_eyeRows.at(eyes));
    return likeness;
}

PictureStyle ArtSources::Picture(const MasterSources& master, size_t row) const
{
    const Sheet& s = *_pictures;
    PictureStyle style;
    style.kind = s.Required(row, "kind");
    style.width = int(s.Number(row, "width", 1, PictureArt::MaxSide));
    style.height = int(s.Number(row, "height", 1, PictureArt::MaxSide));
    // The colour cells of a transparent picture are never parsed, so they may stay blank.
    if (style.kind != "transparent") {
        style.color = s.Color(row, "color");
        style.color2 = s.Color(row, "color2");
    }
    const std::string& character = s.Text(row, "character");
    if (!character.empty()) {
        // The loop does not stop at a match, so if several settings share the AssetCode, the last
        // one is drawn.
        for (const nlohmann::json& setting : master.Rows("character_asset_setting")) {
            if (MasterSources::Text(setting, "AssetCode") == character)
                style.likeness = LikenessOf(master, setting);
        }
        if (!style.likeness)
            throw s.Fault(
                row, "character", "no picture set (character_asset_setting) has the AssetCode \"" + character + "\"");
    }
    const std::string& place = s.Text(row, "place");
    if (!place.empty())
        style.place = Place(_backgroundRows.at(place));
    return style;
}

std::vector<PlannedPicture> ArtSources::Plan(const MasterSources& master) const
{
    // Where each body's head goes: the face position of the picture sets that use it.
    std::map<std::string, std::pair<shape::Point, size_t>, std::less<>> heads;
    const nlohmann::json& settings = master.Rows("character_asset_setting");
    for (size_t i = 0; i < settings.size(); ++i) {
        const nlohmann::json& setting = settings[i];
        const std::string full = MasterSources::Text(setting, "FullAssetCode");
        if (!_bodyRows.contains(full))
            throw master.Fault(
                "character_asset_setting", i, "FullAssetCode", "no row of art/bodies.csv draws \"" + full + "\"");
        // Applies one check to both optional parts. An empty code passes, while a body code,
        // checked above, must always have a row.
        for (const auto& [field, rows, sheet] :
            {std::tuple {"FaceAssetCode", &_faceRows, "faces"}, {"EyeAssetCode", &_eyeRows, "eyes"}}) {
            const std::string code = MasterSources::Text(setting, field);
            if (!code.empty() && !rows->contains(code))
                throw master.Fault("character_asset_setting", i, field,
                    "no row of art/" + std::string(sheet) + ".csv draws \"" + code + "\"");
        }
        const float x = MasterSources::Number(setting, "FacePosX"), y = MasterSources::Number(setting, "FacePosY");
        const shape::Point head = CharacterArt::HeadCentre(x, y);
        if (!CharacterArt::HeadFits(head))
            throw master.Fault("character_asset_setting", i, "FacePosX",
                "a face at this position leaves the head outside the full-body picture");
        // The first setting that uses a body fixes its head position and is remembered by index
        // for the message. Exact float comparison works because equal inputs go through the same
        // calculation. If settings 0 and 4 disagree, the fault is raised for index 4 and mentions
        // row 1.
        const auto [at, added] = heads.emplace(full, std::pair {head, i});
        if (!added && (at->second.first.x != head.x || at->second.first.y != head.y)) {
            throw master.Fault("character_asset_setting", i, "FacePosX",
                "\"" + full + "\" has its face elsewhere in row " + std::to_string(at->second.second + 1)
                    + ": picture sets sharing a full-body picture need one face position");
        }
    }

    std::vector<PlannedPicture> planned;
    const auto recipe = [&](const Sheet& sheet, size_t row) { return Recipe(Entry {&sheet, row}); };
    for (const auto& [code, row] : _bodyRows) {
        const auto head = heads.find(code);
        if (head == heads.end())
            throw _bodies->Fault(row, "code",
                "no picture set (character_asset_setting) uses this body, so nothing says where its head is");
        // The head position comes from the master rows, not from bodies.csv, so it is appended to
        // the recipe; otherwise moving a face would leave the recipe unchanged.
        const shape::Point at = head->second.first;
        planned.push_back({std::string(FullPrefix) + code,
            recipe(*_bodies, row) + "\x1f" + std::to_string(at.x) + "," + std::to_string(at.y),
            [this, row, at] { return CharacterArt::Body(Body(row), at); }});
    }
    for (const auto& [code, row] : _faceRows)
        planned.push_back({std::string(FacePrefix) + code, recipe(*_faces, row),
            [this, row] { return CharacterArt::Face(Face(row)); }});
    for (const auto& [code, row] : _eyeRows)
        planned.push_back({std::string(EyePrefix) + code, recipe(*_eyes, row),
            [this, row] { return CharacterArt::Eyes(Eyes(row)); }});
    for (const auto& [name, row] : _backgroundRows)
        planned.push_back({std::string(BackgroundPrefix) + name, recipe(*_backgrounds, row),
            [this, row] { return BackgroundArt::Draw(Place(row)); }});
    for (size_t row = 0; row < _pictures->RowCount(); ++row) {
        // Parsed now, not at drawing time, so faults in colours or `character` surface while
        // planning. The closure below keeps its own copy of the style and does not need `this`.
        PictureStyle style = Picture(master, row);
        // A picture showing a character or a place changes when they do.
        std::string made = recipe(*_pictures, row);
        if (const std::string& character = _pictures->Text(row, "character"); !character.empty()) {
            for (const nlohmann::json& setting : settings) {
                if (MasterSources::Text(setting, "AssetCode") != character)
                    continue;
                // No head position is added here, unlike for the full-body pictures above, because
                // LikenessOf does not use one.
                made += "\x1f" + recipe(*_bodies, _bodyRows.at(MasterSources::Text(setting, "FullAssetCode")));
                const std::string face = MasterSources::Text(setting, "FaceAssetCode");
                const std::string eyes = MasterSources::Text(setting, "EyeAssetCode");
                if (!face.empty())
                    made += "\x1f" + recipe(*_faces, _faceRows.at(face));
                if (!eyes.empty())
                    made += "\x1f" + recipe(*_eyes, _eyeRows.at(eyes));
            }
        }
        if (const std::string& place = _pictures->Text(row, "place"); !place.empty())
            made += "\x1f" + recipe(*_backgrounds, _backgroundRows.at(place));
        planned.push_back({_pictures->Required(row, "address"), made, [style] { return PictureArt::Draw(style); }});
    }
    return planned;
}

} // namespace ostrel::content
