/*
 * Opens a font at the sizes and styles asked for and turns its glyphs into textures, keeping
 * faces, glyphs and advances in three maps. Lookups try their map first and go through FontOf only
 * on a miss. A full map is emptied as a whole, so what FontOf and GlyphOf return should be used at
 * once and not stored.
 */
#include "engine/render/FontCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

namespace engine {

FontCache::FontCache(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : _renderer(renderer), _fontFile(std::move(fontFile))
{
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("font library: ") + TTF_GetError());
    // Opened once up front so that a missing or broken file fails here, not mid-frame.
    try {
        // A constructor that throws gets no destructor call, so the library is shut down in the
        // handler below.
        FontOf(14, Regular);
    } catch (...) {
        TTF_Quit();
        throw;
    }
}

FontCache::~FontCache()
{
    for (auto& [key, glyph] : _glyphs)
        if (glyph.texture)
            SDL_DestroyTexture(glyph.texture);
    // Faces must be closed while the library is still running.
    for (auto& [key, font] : _fonts)
        TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* FontCache::FontOf(int pixelSize, int style)
{
    // Clamped before the key is made, so sizes 0 and 1 share one face.
    pixelSize = std::clamp(pixelSize, 1, 4096);
    const auto key = std::make_pair(pixelSize, style);
    if (auto found = _fonts.find(key); found != _fonts.end())
        return found->second;
    // This can close a face handed out earlier: a TTF_Font pointer is good only until the next
    // FontOf call.
    if (_fonts.size() >= MaxFonts) {
        // Glyph textures stay valid without their font; only the open faces go.
        for (auto& [unused, font] : _fonts)
            TTF_CloseFont(font);
        _fonts.clear();
    }
    TTF_Font* font = TTF_OpenFont(_fontFile.c_str(), pixelSize);
    if (!font)
        throw std::runtime_error(_fontFile.string() + ": cannot open the font: " + TTF_GetError());
    TTF_SetFontStyle(font, ((style & Bold) ? TTF_STYLE_BOLD : 0) | ((style & Italic) ? TTF_STYLE_ITALIC : 0));
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts.emplace(key, font);
    return font;
}

float FontCache::Advance(char32_t codePoint, int pixelSize, int style)
{
    const auto key = std::make_tuple(codePoint, pixelSize, style);
    if (auto found = _advances.find(key); found != _advances.end())
        return found->second;
    int advance = 0;
    // A glyph without metrics gets an advance of 0, which is cached like any other, so the failure
    // is not retried on each layout.
    if (TTF_GlyphMetrics32(FontOf(pixelSize, style), codePoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
        advance = 0;
    if (_advances.size() >= MaxGlyphs)
        _advances.clear();
    _advances.emplace(key, static_cast<float>(advance));
    return static_cast<float>(advance);
}

float FontCache::LineHeight(int pixelSize)
{
    return static_cast<float>(TTF_FontLineSkip(FontOf(pixelSize, Regular)));
}

float FontCache::Ascent(int pixelSize)
{
    return static_cast<float>(TTF_FontAscent(FontOf(pixelSize, Regular)));
}

const FontCache::Glyph& FontCache::GlyphOf(char32_t codePoint, int pixelSize, int style)
{
    const auto key = std::make_tuple(codePoint, pixelSize, style);
    if (auto found = _glyphs.find(key); found != _glyphs.end())
        return found->second;
    // Destroys textures that earlier GlyphOf calls returned. Until then references stay valid,
    // since adding to a std::map moves no entries.
    if (_glyphs.size() >= MaxGlyphs) {
        for (auto& [unused, glyph] : _glyphs)
            if (glyph.texture)
                SDL_DestroyTexture(glyph.texture);
        _glyphs.clear();
    }
    TTF_Font* font = FontOf(pixelSize, style);
    Glyph glyph;
    int minX = 0;
    // If metrics, rendering or texture creation fails, the glyph is stored with a null texture and
    // callers skip it.
    if (TTF_GlyphMetrics32(font, codePoint, &minX, nullptr, nullptr, nullptr, nullptr) == 0) {
        // White pixels let the colour modulation set at draw time give the exact text colour.
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color {255, 255, 255, 255})) {
            glyph.texture = SDL_CreateTextureFromSurface(_renderer, surface);
            glyph.width = surface->w;
            glyph.height = surface->h;
            SDL_FreeSurface(surface);
            if (glyph.texture)
                SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // The glyph's surface starts at the line's top, left of the pen by any overhang.
    glyph.offsetX = std::min(0, minX);
    // With an ascent of 12 this is -12: the texture's top lies 12 pixels above the baseline.
    glyph.offsetY = -TTF_FontAscent(font);
    return _glyphs.emplace(key, glyph).first->second;
}

} // namespace engine
