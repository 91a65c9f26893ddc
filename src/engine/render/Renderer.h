#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Camera;
class FontCache;
class FrameLoop;
class Image;
class RawImage;
class RendererFeature;
struct PixelImage;
class SceneRegistry;
class Text;
class TextureCache;
struct DrawEntry;

// Draws what the scene graph carries into a frame the size of the loop's Screen: cameras in
// their draw order (a base camera that clears paints its background first, then draws the mesh
// renderers), then within each camera its canvases' graphics in DrawOrder, the order the input router hit-tests in,
// then the canvases drawn over every camera. Images and raw images are tinted by their colour and faded by their canvas
// groups; masks clip; texts are laid out by TextLayout in a Japanese font.
//
// Built on SDL's 2D renderer with the frame as a render-target texture: accelerated in a
// window, and SDL's software renderer on a surface without one, which draws the same frame
// pixel for pixel on every run. After each camera has drawn, the render pipeline's features run
// their passes over the frame (the volume stack is brought up to date before the first camera).
// Main thread only.
class Renderer {
public:
    struct Options {
        std::filesystem::path fontFile;
    };

    static Options DefaultOptions();

    // Draws off screen with the software renderer. Throws std::runtime_error when SDL or the
    // font cannot be set up.
    static std::unique_ptr<Renderer> CreateSoftware(int width, int height, const Options& options = DefaultOptions());
    // Draws with the window's accelerated renderer, or the software one where there is none.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, const Options& options = DefaultOptions());

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the loop's loaded scenes; the frame follows the Screen's size.
    void DrawFrame(FrameLoop& loop);

    // Creates the feature and adds it to the pipeline, after those added before.
    void AddFeature(std::shared_ptr<RendererFeature> feature);
    // Called with each camera once it has drawn and its passes have run.
    void SetCameraDrawnHandler(std::function<void(Camera&)> handler) { _cameraDrawn = std::move(handler); }

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The last frame drawn: RGBA8, rows from the top.
    std::vector<uint8_t> ReadPixels();
    // Shows the frame in the window, scaled to fill it (a software renderer has no window and
    // shows nothing).
    void Present();

    SDL_Renderer* SdlRenderer() const { return _renderer; }
    // The frame being drawn, as a render target.
    SDL_Texture* FrameTarget() const { return _frame; }
    FontCache& Fonts() { return *_fonts; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, const Options& options);

    void EnsureFrame(int width, int height);
    void Clear(Color color);
    void DrawMeshes(const Camera& camera, const SceneRegistry& scenes);
    void DrawEntries(const std::vector<DrawEntry>& entries, int rank);
    void DrawEntryGraphic(const DrawEntry& entry);
    void DrawImage(const Image& image, const DrawEntry& entry, Color color);
    void DrawRawImage(const RawImage& image, const DrawEntry& entry, Color color);
    void DrawText(const Text& text, const DrawEntry& entry, Color color);
    // From world space (bottom-left origin) to the frame (top-left origin).
    Rect ToFrame(const Rect& world) const;
    bool ApplyClip(const std::optional<Rect>& clip);
    void RunPasses(Camera& camera);
    PixelImage ReadFrame();
    void WriteFrame(const PixelImage& image);

    SDL_Renderer* _renderer;
    SDL_Surface* _surface;
    SDL_Window* _window;
    SDL_Texture* _frame = nullptr;
    int _width = 0;
    int _height = 0;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<FontCache> _fonts;
    std::vector<std::shared_ptr<RendererFeature>> _features;
    std::map<std::string, float, std::less<>> _globalFloats;
    std::function<void(Camera&)> _cameraDrawn;
};

} // namespace engine
