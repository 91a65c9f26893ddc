#pragma once

#include "BackgroundArt.h"
#include "Canvas.h"
#include "CharacterArt.h"
#include "Rgba.h"

#include <optional>
#include <string>

namespace ostrel::content {

// A character as icons and portraits show it: the body with the face and eyes of one
// picture set.
struct Likeness {
    BodyStyle body;
    std::optional<FaceStyle> face;
    std::optional<EyeStyle> eyes;
};

// One picture of the screens: frames, icons, labels, thumbnails and the like.
struct PictureStyle {
    std::string kind; // one of Kinds
    int width = 0, height = 0;
    Rgba color, color2;
    // The character of an "icon" or "portrait"; an icon without one shows a lantern.
    std::optional<Likeness> likeness;
    // The place of a "still".
    std::optional<BackgroundStyle> place;
};

class PictureArt {
public:
    static constexpr const char* Kinds[]
        = {"transparent", "gradient", "bar", "frame", "label", "icon", "portrait", "still"};
    static constexpr int MaxSide = 2048;

    static Canvas Draw(const PictureStyle& style);
};

} // namespace ostrel::content
