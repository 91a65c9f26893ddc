#pragma once

#include "Canvas.h"
#include "Rgba.h"

#include <string>

namespace ostrel::content {

// How one background looks: a kind of place, its sky (or wall) from top to bottom, and the
// colour of its lights.
struct BackgroundStyle {
    std::string scene; // one of Scenes
    Rgba top, bottom, accent;
    // Places the scattered details (stars, windows, lanterns) the same way on every build.
    uint32_t seed = 0;
};

// Backgrounds behind the story text, drawn at any size.
class BackgroundArt {
public:
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr const char* Scenes[]
        = {"harbor", "street", "room", "lighthouse", "night", "shop", "bridge", "festival", "garden"};

    static Canvas Draw(const BackgroundStyle& style, int width = Width, int height = Height);
};

} // namespace ostrel::content
