#pragma once

#include "BackgroundArt.h"
#include "Canvas.h"
#include "CharacterArt.h"
#include "MasterSources.h"
#include "PictureArt.h"
#include "Sheet.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::content {

// A picture the build writes: its address, what it is made from, and how to draw it.
struct PlannedPicture {
    std::string address;
    std::string recipe;
    std::function<Canvas()> draw;
};

// The sheets under art/ that describe every picture, since the repository holds no image:
//   bodies.csv       code, hair, hair_style, skin, outfit, outfit_style, accent
//                    -> "Images/Character/full/<code>"
//   faces.csv        code, expression, ink, blush          -> "Images/Character/face/<code>"
//   eyes.csv         code, shape, iris, ink                -> "Images/Character/eye/<code>"
//   backgrounds.csv  file_name, scene, top, bottom, accent -> "Background/<file_name>"
//   pictures.csv     address, kind, width, height, color, color2, character, place
// A full-body picture draws its head where the picture sets that use it place the face; the
// `character` of a picture names a picture set by its asset code, its `place` a background.
class ArtSources {
public:
    static ArtSources Load(const std::filesystem::path& directory);

    bool HasPicture(std::string_view address) const;
    // Every picture, checked against the picture sets of the master rows.
    std::vector<PlannedPicture> Plan(const MasterSources& master) const;

private:
    struct Entry {
        const Sheet* sheet;
        size_t row;
    };

    ArtSources() = default;
    std::string Recipe(const Entry& entry) const;
    void Add(const std::string& address, const Sheet& sheet, size_t row);
    BodyStyle Body(size_t row) const;
    FaceStyle Face(size_t row) const;
    EyeStyle Eyes(size_t row) const;
    BackgroundStyle Place(size_t row) const;
    Likeness LikenessOf(const MasterSources& master, const nlohmann::json& setting) const;
    PictureStyle Picture(const MasterSources& master, size_t row) const;

    // Sheets live behind pointers so entries keep pointing at them when the sources move.
    std::unique_ptr<Sheet> _bodies, _faces, _eyes, _backgrounds, _pictures;
    std::map<std::string, Entry, std::less<>> _byAddress;
    std::map<std::string, size_t, std::less<>> _bodyRows, _faceRows, _eyeRows, _backgroundRows;
};

} // namespace ostrel::content
