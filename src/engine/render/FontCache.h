#pragma once

#include "engine/render/TextLayout.h"

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

// One font file opened at the sizes and styles text is drawn at, and the glyphs drawn so far
// as white textures on one renderer (tinted when drawn). Main thread only.
class FontCache final : public GlyphMetrics {
public:
    // The Japanese gothic face Debian's fonts-ipafont-gothic installs.
    static constexpr const char* DefaultFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

    struct Glyph {
        SDL_Texture* texture = nullptr; // null for a glyph with no pixels (a space)
        int width = 0;
        int height = 0;
        // From the pen point on the baseline to the texture's top left.
        int offsetX = 0;
        int offsetY = 0;
    };

    // Throws std::runtime_error naming the file when it cannot be opened as a font.
    FontCache(SDL_Renderer* renderer, std::filesystem::path fontFile);
    ~FontCache() override;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    const std::filesystem::path& FontFile() const { return _fontFile; }

    float Advance(char32_t codePoint, int pixelSize, int style) override;
    float LineHeight(int pixelSize) override;
    float Ascent(int pixelSize) override;

    const Glyph& GlyphOf(char32_t codePoint, int pixelSize, int style);

private:
    // Drops everything once this many glyphs are held, so a long run cannot grow it without end.
    static constexpr size_t MaxGlyphs = 8192;
    static constexpr size_t MaxFonts = 48;

    _TTF_Font* FontOf(int pixelSize, int style);

    SDL_Renderer* _renderer;
    std::filesystem::path _fontFile;
    std::map<std::pair<int, int>, _TTF_Font*> _fonts;
    std::map<std::tuple<char32_t, int, int>, Glyph> _glyphs;
    std::map<std::tuple<char32_t, int, int>, float> _advances;
};

} // namespace engine
