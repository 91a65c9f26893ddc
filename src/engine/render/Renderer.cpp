/*
 * Draws a frame with SDL into an off-screen texture, which can then be read back or copied to a
 * window. DrawFrame goes through the cameras in order: a base camera may clear and draws its
 * meshes, then come the camera's UI graphics, then the passes of the added features. Graphics
 * without a camera are drawn last. World coordinates run upwards and frame coordinates downwards,
 * so rectangles go through ToFrame before they reach SDL. Clip, tint and render target are state
 * kept by SDL, so the drawing code sets what it needs before it draws.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/FontCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPass.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VolumeManager.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

uint8_t Channel(float value)
{
    // Rounded, not cut off: 0.5 gives 127.5 and so 128. Clamping first keeps the value within a
    // byte.
    return static_cast<uint8_t>(std::lround(Clamp01(value) * 255.0f));
}

std::runtime_error SdlError(const std::string& what)
{
    return std::runtime_error(what + ": " + SDL_GetError());
}

SDL_FRect ToSdl(const Rect& rect)
{
    return SDL_FRect {rect.x, rect.y, rect.width, rect.height};
}

void Tint(SDL_Texture* texture, Color color)
{
    // The modulation stays on the texture, which the caches share between users, so it has to be
    // set before each copy.
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
}

// The largest rectangle of the picture's proportions centred in the box.
Rect FitAspect(const Rect& box, float pictureWidth, float pictureHeight)
{
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f || box.width <= 0.0f || box.height <= 0.0f)
        return box;
    // The tighter side decides: a 50x50 picture in a 200x100 box scales by min(4, 2) = 2 to
    // 100x100 and sits 50 in from the left.
    const float scale = std::min(box.width / pictureWidth, box.height / pictureHeight);
    const float width = pictureWidth * scale;
    const float height = pictureHeight * scale;
    return {box.x + (box.width - width) * 0.5f, box.y + (box.height - height) * 0.5f, width, height};
}

} // namespace

Renderer::Options Renderer::DefaultOptions()
{
    return Options {FontCache::DefaultFontFile};
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height, const Options& options)
{
    if (width < 1 || height < 1)
        throw std::invalid_argument("a frame needs a positive size");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        throw SdlError("cannot make a drawing surface");
    // This renderer draws into the surface's memory, so the surface must outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        throw SdlError("cannot make the software renderer");
    }
    // From here the constructor owns both handles, and frees them itself if it throws.
    auto made = std::unique_ptr<Renderer>(new Renderer(renderer, surface, nullptr, options));
    // Makes the frame right away, so it can be read before the first DrawFrame. A window's
    // renderer gets its frame in DrawFrame.
    made->EnsureFrame(width, height);
    return made;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, const Options& options)
{
    // Hardware first, software as the fallback. Both ask for texture targets because drawing goes
    // into the frame texture.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        throw SdlError("cannot make a renderer for the window");
    return std::unique_ptr<Renderer>(new Renderer(renderer, nullptr, window, options));
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, const Options& options)
    : _renderer(renderer), _surface(surface), _window(window), _textures(std::make_unique<TextureCache>(renderer))
{
    try {
        _fonts = std::make_unique<FontCache>(renderer, options.fontFile);
    } catch (...) {
        // The destructor does not run for a half-built object, so everything is released here, in
        // the same order: textures, renderer, surface.
        _textures.reset();
        SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
        throw;
    }
}

Renderer::~Renderer()
{
    // Textures belong to the renderer and go before it.
    _fonts.reset();
    _textures.reset();
    if (_frame)
        SDL_DestroyTexture(_frame);
    // The surface goes last because a software renderer still refers to it.
    SDL_DestroyRenderer(_renderer);
    if (_surface)
        SDL_FreeSurface(_surface);
}

void Renderer::EnsureFrame(int width, int height)
{
    if (_frame && width == _width && height == _height)
        return;
    if (_frame)
        SDL_DestroyTexture(_frame);
    // If creation fails, the frame is null and the recorded size is unchanged, so the next call
    // tries again.
    _frame = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!_frame)
        throw SdlError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    _width = width;
    _height = height;
}

void Renderer::Clear(Color color)
{
    // Leaves clipping off and blending disabled; code that fills rectangles afterwards sets its
    // own blend mode.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderClear(_renderer);
}

void Renderer::DrawFrame(FrameLoop& loop)
{
    const Screen& screen = loop.Service<Screen>();
    // A changed screen size takes effect here, at the start of a frame, and discards the old
    // picture.
    EnsureFrame(screen.Width(), screen.Height());
    SDL_SetRenderTarget(_renderer, _frame);
    Clear(Color::Black());

    // Brought up to date before any camera's passes run in this frame.
    loop.Service<VolumeManager>().Update();
    const SceneRegistry& scenes = loop.Service<SceneRegistry>();
    std::vector<DrawEntry> entries = DrawOrder::Sorted(scenes);
    std::vector<Camera*> cameras = Camera::InDrawOrder(scenes);
    std::vector<ObjectPtr<Camera>> drawn;
    // The rank is both an index into the cameras and the cameraRank in the entries' keys, so the
    // two lists must be taken from the same scene state.
    size_t rank = 0;
    while (rank < cameras.size()) {
        Camera& camera = *cameras[rank];
        // Other cameras neither clear nor draw meshes: their graphics go on top of what is already
        // in the frame.
        if (camera.RenderType() == CameraRenderType::Base) {
            if (camera.ClearFlags() == CameraClearFlags::SolidColor)
                Clear(camera.BackgroundColor());
            DrawMeshes(camera, scenes);
        }
        DrawEntries(entries, static_cast<int>(rank));
        RunPasses(camera);
        // With no handler the order is kept for the whole frame and the next camera simply
        // follows.
        if (!_cameraDrawn) {
            ++rank;
            continue;
        }
        // Remembered through ObjectPtr, so a camera destroyed later reads as null and matches no
        // living one.
        drawn.emplace_back(camera);
        // The handler may change anything, destroy cameras and graphics included: the order is
        // taken anew and drawing goes on with the first camera not drawn yet.
        const std::function<void(Camera&)> handler = _cameraDrawn;
        handler(camera);
        // The handler may have pointed SDL at another target.
        SDL_SetRenderTarget(_renderer, _frame);
        entries = DrawOrder::Sorted(scenes);
        cameras = Camera::InDrawOrder(scenes);
        rank = 0;
        // Stops at the first camera not drawn yet. If A and B are done and the new order is A, C,
        // B, rank becomes 1 and C is next; after C, all three are skipped and the loop ends.
        while (rank < cameras.size() && std::any_of(drawn.begin(), drawn.end(), [&](const ObjectPtr<Camera>& done) {
            return done.Get() == cameras[rank];
        }))
            ++rank;
    }
    // What is left has no camera: drawn over everything.
    DrawEntries(entries, DrawKey::OverlayRank);
    // The last graphic may have left a clip behind.
    SDL_RenderSetClipRect(_renderer, nullptr);
    _textures->Purge();
}

void Renderer::DrawMeshes(const Camera& camera, const SceneRegistry& scenes)
{
    SDL_RenderSetClipRect(_renderer, nullptr);
    for (const MeshRenderer* mesh : scenes.FindAllActive<MeshRenderer>()) {
        const std::shared_ptr<Material>& material = mesh->GetMaterial();
        if (!material)
            continue;
        // A render texture takes precedence over the material's plain texture.
        SDL_Texture* texture = material->MainRenderTexture() ? _textures->Get(material->MainRenderTexture())
                                                             : _textures->Get(material->MainTexture());
        if (!texture)
            continue;
        const Transform& transform = mesh->GetTransform();
        const Vector3 centre = transform.WorldPosition();
        // Only position and scale shape the quad. A scale of (2, 1) at centre (3, 0) gives the
        // corners (2, -0.5) and (4, 0.5).
        const Vector3 half = transform.WorldScale() * 0.5f;
        const Vector3 low = camera.WorldToScreenPoint(centre - half);
        const Vector3 high = camera.WorldToScreenPoint(centre + half);
        // A negative scale swaps the two corners, so the smaller and larger values are picked per
        // axis.
        const Rect world = Rect::FromMinMax(
            {std::min(low.x, high.x), std::min(low.y, high.y)}, {std::max(low.x, high.x), std::max(low.y, high.y)});
        Tint(texture, material->GetColor());
        const SDL_FRect target = ToSdl(ToFrame(world));
        SDL_RenderCopyF(_renderer, texture, nullptr, &target);
    }
}

void Renderer::DrawEntries(const std::vector<DrawEntry>& entries, int rank)
{
    // A binary search, which needs the entries sorted by camera rank. With ranks 0, 0, 1, 3,
    // asking for 1 starts at index 2 and draws one entry; asking for 2 starts at index 3 and draws
    // none.
    auto first = std::partition_point(
        entries.begin(), entries.end(), [rank](const DrawEntry& entry) { return entry.key.cameraRank < rank; });
    for (auto it = first; it != entries.end() && it->key.cameraRank == rank; ++it)
        DrawEntryGraphic(*it);
}

void Renderer::DrawEntryGraphic(const DrawEntry& entry)
{
    const Graphic& graphic = *entry.graphic;
    if (!graphic.Enabled() || !entry.worldRect)
        return;
    Color color = graphic.GetColor();
    // The group's alpha multiplies the graphic's own: 0.8 in a group at 0.5 draws at 0.4.
    color.a *= entry.groupAlpha;
    // ApplyClip also sets the clip for the drawing below, so it must come before any of the draw
    // calls.
    if (color.a <= 0.0f || !ApplyClip(entry.clip))
        return;
    if (const auto* text = dynamic_cast<const Text*>(&graphic))
        DrawText(*text, entry, color);
    else if (const auto* image = dynamic_cast<const Image*>(&graphic))
        DrawImage(*image, entry, color);
    else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic))
        DrawRawImage(*raw, entry, color);
    // Any other graphic is a touch target that shows nothing.
}

Rect Renderer::ToFrame(const Rect& world) const
{
    // The rectangle's upper edge becomes its top: in a frame 600 high, y = 100 with height 50 has
    // YMax 150 and lands at 450.
    return {world.x, static_cast<float>(_height) - world.YMax(), world.width, world.height};
}

bool Renderer::ApplyClip(const std::optional<Rect>& clip)
{
    // No clip means the whole frame, and the clip of the graphic before has to be lifted.
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return true;
    }
    const Rect frame = ToFrame(*clip);
    // Rounded outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11.
    const int left = static_cast<int>(std::floor(frame.x));
    const int top = static_cast<int>(std::floor(frame.y));
    const int right = static_cast<int>(std::ceil(frame.XMax()));
    const int bottom = static_cast<int>(std::ceil(frame.YMax()));
    // An empty clip hides the graphic entirely, so the caller draws nothing.
    if (right <= left || bottom <= top)
        return false;
    const SDL_Rect rect {left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(_renderer, &rect);
    return true;
}

void Renderer::DrawImage(const Image& image, const DrawEntry& entry, Color color)
{
    Rect box = ToFrame(*entry.worldRect);
    const std::shared_ptr<const Sprite>& sprite = image.GetSprite();
    SDL_Texture* texture = sprite ? _textures->Get(sprite->Texture()) : nullptr;
    if (!texture) {
        if (sprite)
            return; // a picture that cannot be shown is not replaced by a block of colour
        // Without a sprite the image is a plain block of its colour.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
        // The block shrinks towards its left edge: 200 wide at a fill of 0.25 is drawn 50 wide.
        if (image.Type() == ImageType::Filled)
            box.width *= image.FillAmount();
        const SDL_FRect rect = ToSdl(box);
        SDL_RenderFillRectF(_renderer, &rect);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    // Fitted before the fill is applied, so the fill is a share of the visible picture and not of
    // the box around it.
    if (image.PreserveAspect())
        box = FitAspect(box, static_cast<float>(width), static_cast<float>(height));
    SDL_Rect source {0, 0, width, height};
    if (image.Type() == ImageType::Filled) {
        // Filled from the left, as a progress bar is.
        source.w = static_cast<int>(std::lround(static_cast<float>(width) * image.FillAmount()));
        // Source and target shrink together, so the picture is cut and not squeezed: at 0.5, the
        // left 32 of 64 texels cover half the box.
        box.width *= image.FillAmount();
        // A small fill can round to no texels: 3 wide at 0.1 is 0.3, which gives 0.
        if (source.w <= 0)
            return;
    }
    Tint(texture, color);
    const SDL_FRect target = ToSdl(box);
    SDL_RenderCopyF(_renderer, texture, &source, &target);
}

void Renderer::DrawRawImage(const RawImage& image, const DrawEntry& entry, Color color)
{
    // As with meshes, a render texture is preferred when there is one.
    SDL_Texture* texture
        = image.GetRenderTexture() ? _textures->Get(image.GetRenderTexture()) : _textures->Get(image.GetTexture());
    if (!texture)
        return;
    Tint(texture, color);
    const SDL_FRect target = ToSdl(ToFrame(*entry.worldRect));
    SDL_RenderCopyF(_renderer, texture, nullptr, &target);
}

void Renderer::DrawText(const Text& text, const DrawEntry& entry, Color color)
{
    const Rect box = ToFrame(*entry.worldRect);
    // The absolute value keeps a mirrored node from giving a negative font size. Only the vertical
    // scale counts.
    const float scale = std::abs(entry.worldScale.y);
    TextLayoutSettings settings;
    settings.width = box.width;
    settings.height = box.height;
    // Glyphs are made at their final size instead of being stretched: size 20 at scale 1.5 uses a
    // 30 pixel face. The minimum of 1 covers a scale near zero.
    settings.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale)));
    settings.sizeScale = scale;
    settings.alignment = text.Alignment();
    settings.color = color;
    // Layout measures with the same font cache the glyphs come from, so spacing and pictures
    // agree.
    for (const PlacedGlyph& placed : TextLayout::Lay(text.Parsed(), settings, *_fonts)) {
        // The reference is used up within this round, because a later GlyphOf may empty the cache.
        const FontCache::Glyph& glyph = _fonts->GlyphOf(placed.codePoint, placed.pixelSize, placed.style);
        if (!glyph.texture)
            continue;
        Tint(glyph.texture, placed.color);
        // The pen is rounded to a whole pixel before the whole-number offset is added, so glyph
        // texels are not smeared over two pixels: 10.6 with an offset of -1 gives 10.
        const SDL_FRect target {std::round(box.x + placed.position.x) + static_cast<float>(glyph.offsetX),
            std::round(box.y + placed.position.y) + static_cast<float>(glyph.offsetY), static_cast<float>(glyph.width),
            static_cast<float>(glyph.height)};
        SDL_RenderCopyF(_renderer, glyph.texture, nullptr, &target);
    }
}

void Renderer::AddFeature(std::shared_ptr<RendererFeature> feature)
{
    // Create runs before the feature is listed, so one that throws is not asked for passes.
    feature->Create();
    _features.push_back(std::move(feature));
}

void Renderer::RunPasses(Camera& camera)
{
    if (_features.empty())
        return;
    RenderingData data {&camera, {_width, _height}, camera.PostProcessing()};
    // The queue holds plain pointers: a pass must stay alive until this method returns.
    RenderPassQueue queue;
    for (const std::shared_ptr<RendererFeature>& feature : _features)
        feature->AddRenderPasses(queue, data);
    if (queue.Passes().empty())
        return;
    SDL_RenderSetClipRect(_renderer, nullptr);
    // One context serves all passes of this camera, so a temporary target made by one pass is
    // there for those after it. The float values live in the renderer and carry over to later
    // cameras and frames.
    RenderContext context(
        [this] { return ReadFrame(); }, [this](const PixelImage& image) { WriteFrame(image); }, _globalFloats);
    for (RenderPass* pass : queue.Passes()) {
        CommandBuffer configure("Configure");
        pass->Configure(configure, data.cameraTarget);
        // Run before Execute so that the targets the pass allocates in Configure already exist.
        context.ExecuteCommandBuffer(configure);
        pass->Execute(context, data);
    }
    // Sets the frame as target again for the next camera, whatever the passes did.
    SDL_SetRenderTarget(_renderer, _frame);
}

PixelImage Renderer::ReadFrame()
{
    PixelImage image;
    image.width = _width;
    image.height = _height;
    image.pixels = ReadPixels();
    return image;
}

void Renderer::WriteFrame(const PixelImage& image)
{
    // The row length below comes from the frame's own size, so a picture of another size is
    // ignored.
    if (image.width != _width || image.height != _height)
        return;
    std::vector<uint8_t> converted(image.pixels.size());
    // Pictures hold bytes in the order R, G, B, A, while the frame texture is ARGB8888. A row
    // takes width * 4 bytes, so 3200 for a width of 800.
    SDL_ConvertPixels(_width, _height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), _width * 4,
        SDL_PIXELFORMAT_ARGB8888, converted.data(), _width * 4);
    // Replaces the frame's pixels directly, with no blending, tint or clip involved.
    SDL_UpdateTexture(_frame, nullptr, converted.data(), _width * 4);
}

std::vector<uint8_t> Renderer::ReadPixels()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    // SDL reads from the current target, so the frame is selected first, and it stays selected
    // afterwards.
    SDL_SetRenderTarget(_renderer, _frame);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4) != 0)
        throw SdlError("cannot read the frame");
    return pixels;
}

void Renderer::Present()
{
    // A software renderer has no window to show its frame in.
    if (!_window)
        return;
    // A null target is the window itself.
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    // The window's buffer has no dependable content after a present, so it is cleared each time.
    SDL_RenderClear(_renderer);
    // The frame is stretched over the whole window: 800x600 in a 1600x900 window grows by 2 across
    // and 1.5 down.
    SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
    SDL_RenderPresent(_renderer);
}

} // namespace engine
