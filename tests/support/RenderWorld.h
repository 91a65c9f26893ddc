#pragma once

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A loop on a small screen (a third of the 1080 x 1920 reference, so goldens stay small) with a
// software renderer, and the steps test scenes are built from.
namespace engine::testing {

inline constexpr int SmallWidth = 360;
inline constexpr int SmallHeight = 640;

struct RenderWorld {
    FrameLoop loop;
    std::unique_ptr<Renderer> renderer;

    RenderWorld()
    {
        loop.Service<Screen>().SetSize(SmallWidth, SmallHeight);
        renderer = Renderer::CreateSoftware(SmallWidth, SmallHeight);
    }

    // Runs a frame (canvases fit the screen in it) and draws it.
    std::vector<uint8_t> Draw()
    {
        loop.RunFrame(1.0f / 60.0f);
        renderer->DrawFrame(loop);
        return renderer->ReadPixels();
    }
};

// A node at `local` in its parent's rectangle, from the parent's bottom left (reference units).
inline Node& Box(const std::string& name, Node& parent, Rect local)
{
    Node& node = Node::CreateRect(name, &parent);
    RectTransform& rect = *node.GetRectTransform();
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetAnchoredPosition(local.Position());
    rect.SetSizeDelta(local.Size());
    return node;
}

inline Canvas& ReferenceCanvas(const std::string& name, Node* parent = nullptr)
{
    Node& node = Node::CreateRect(name, parent);
    node.AddComponent<CanvasScaler>();
    return node.AddComponent<Canvas>();
}

inline Image& Panel(const std::string& name, Node& parent, Rect local, Color color)
{
    Image& image = Box(name, parent, local).AddComponent<Image>();
    image.SetColor(color);
    return image;
}

inline Text& Label(const std::string& name, Node& parent, Rect local, const std::string& source, int size,
    TextAnchor alignment = TextAnchor::UpperLeft)
{
    Text& text = Box(name, parent, local).AddComponent<Text>();
    text.SetText(source);
    text.SetFontSize(size);
    text.SetAlignment(alignment);
    return text;
}

// A figure drawn in code: a head over shoulders, opaque on a transparent ground, so fading and
// tinting show at its edges.
inline std::shared_ptr<const Sprite> FigureSprite()
{
    constexpr int width = 60;
    constexpr int height = 90;
    std::vector<uint8_t> pixels(size_t(width * height * 4), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float headX = float(x) - 30.0f;
            const float headY = float(y) - 24.0f;
            const bool head = headX * headX + headY * headY < 16.0f * 16.0f;
            const bool body = y > 44 && std::abs(float(x) - 30.0f) < 10.0f + float(y - 44) * 0.45f;
            if (!head && !body)
                continue;
            uint8_t* pixel = &pixels[size_t((y * width + x) * 4)];
            pixel[0] = head ? 240 : 90;
            pixel[1] = head ? 200 : 110;
            pixel[2] = head ? 180 : 200;
            pixel[3] = 255;
        }
    }
    return std::make_shared<Sprite>(std::make_shared<Texture2D>(width, height, std::move(pixels)));
}

// The frame's pixel at a point in screen pixels from the bottom left.
inline const uint8_t* PixelAt(const std::vector<uint8_t>& pixels, Vector2 screenPoint)
{
    const int x = int(screenPoint.x);
    const int y = SmallHeight - 1 - int(screenPoint.y);
    return &pixels[size_t((y * SmallWidth + x) * 4)];
}

} // namespace engine::testing
