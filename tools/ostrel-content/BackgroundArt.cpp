/*
 * Paints a background from a scene name, three colours and a seed. Draw fills the canvas with a
 * vertical gradient, then one branch per scene adds shapes from back to front, so the order of
 * calls decides what covers what. Positions are fractions of the picture's size, which Plane turns
 * into pixels. All helpers of a scene share one Dice, so adding, removing or moving a single draw
 * changes every random detail after it.
 */
#include "BackgroundArt.h"

#include "Shapes.h"

#include <string_view>

namespace ostrel::content {
namespace {

using namespace shape;

// A small generator with a fixed algorithm, so pictures do not depend on the library.
class Dice {
public:
    // A state of zero would stay zero forever under the shifts and xors below, so the lowest bit
    // is forced on. As a result seeds 6 and 7 give the same sequence.
    explicit Dice(uint32_t seed) : _state(seed | 1u) { }
    // One xorshift step, then the top 24 bits as a fraction. A float holds 24 bits exactly, so the
    // result is at least 0 and never rounds up to 1. From state 1 the next state is 270369, which
    // gives 1056 / 16777216, about 0.00006.
    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(_state >> 8) / float(1u << 24);
    }
    float Between(float low, float high) { return low + (high - low) * Next(); }

private:
    uint32_t _state;
};

// Draws in fractions of the picture's width (u) and height (v).
struct Plane {
    Canvas& canvas;
    float w, h;
    float X(float u) const { return u * w; }
    float Y(float v) const { return v * h; }
    Polygon Poly(std::initializer_list<Point> uv) const
    {
        Polygon polygon;
        for (const Point& p : uv)
            polygon.points.push_back({X(p.x), Y(p.y)});
        return polygon;
    }
    RoundedRect Rect(float u0, float v0, float u1, float v1, float radius = 0) const
    {
        return {X(u0), Y(v0), X(u1), Y(v1), radius * w};
    }
    // The radius scales with the width on both axes, so circles stay round in a picture that is
    // not square: 0.03 is 16.2 pixels at a width of 540.
    Circle C(float u, float v, float radius) const { return {X(u), Y(v), radius * w}; }
    template <class Shape> void Fill(const Shape& shape, Rgba color) { canvas.Fill(shape, color); }
    // The colours run from v0 to v1 whatever the extent of the shape, and stay constant beyond
    // them. v0 and v1 must differ, since their distance is the divisor. At height 960, a range of
    // 0.72 to 1 reaches the halfway colour at y = 825.6.
    template <class Shape> void Gradient(const Shape& shape, float v0, float v1, Rgba from, Rgba to)
    {
        const float y0 = Y(v0), y1 = Y(v1);
        canvas.Fill(
            shape, [=](float, float y) { return Rgba::Mix(from, to, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); });
    }
    // A light with a soft halo.
    void Glow(float u, float v, float radius, Rgba color)
    {
        // Discs of 4.2, 3.4, 2.6 and 1.8 times the radius overlap towards the middle, so the halo
        // grows denser there: four layers of 0.07 add up to about 0.25.
        for (int ring = 4; ring >= 1; --ring)
            Fill(C(u, v, radius * (1.0f + 0.8f * float(ring))), color.WithAlpha(0.07f));
        Fill(C(u, v, radius), color);
    }
};

// Nine jittered ridge points closed through the bottom corners. The fill reaches the bottom edge,
// so whatever stands in front has to be drawn afterwards.
void Hills(Plane& p, float v, Rgba color, Dice& dice)
{
    Polygon hills;
    hills.points.push_back({p.X(0), p.Y(1)});
    for (int i = 0; i <= 8; ++i)
        hills.points.push_back({p.X(float(i) / 8.0f), p.Y(v + dice.Between(-0.04f, 0.03f))});
    hills.points.push_back({p.X(1), p.Y(1)});
    p.Fill(hills, color);
}

void Sea(Plane& p, float v, const BackgroundStyle& s, Dice& dice)
{
    p.Gradient(p.Rect(0, v, 1, 1), v, 1, s.bottom.Shade(-0.3f), s.bottom.Shade(-0.6f));
    for (int i = 0; i < 14; ++i) {
        // The glints start a little below the horizon at v. Their thickness of 1.5 is in pixels
        // and does not scale with the picture.
        const float u = dice.Between(0.1f, 0.9f), y = dice.Between(v + 0.02f, 0.98f);
        p.Fill(Capsule {p.X(u - 0.04f), p.Y(y), p.X(u + 0.04f), p.Y(y), 1.5f}, s.accent.WithAlpha(0.35f));
    }
}

void Houses(Plane& p, float ground, const BackgroundStyle& s, Dice& dice)
{
    const Rgba wall = s.bottom.Shade(-0.5f);
    // The row starts left of the picture and ends with the first house to reach the right edge, so
    // no gap shows at either side.
    float u = -0.05f;
    while (u < 1.0f) {
        const float width = dice.Between(0.16f, 0.26f);
        const float top = dice.Between(ground - 0.3f, ground - 0.16f);
        p.Fill(p.Rect(u, top, u + width, ground), wall.Shade(dice.Between(-0.1f, 0.1f)));
        p.Fill(
            p.Poly({{u - 0.01f, top}, {u + width * 0.5f, top - 0.07f}, {u + width + 0.01f, top}}), wall.Shade(-0.2f));
        // Windows keep clear of the walls, and about 60% are lit. A house 0.2 wide and 0.2 high
        // gets two columns and two rows. Each window uses one draw, lit or not.
        for (float wy = top + 0.04f; wy < ground - 0.05f; wy += 0.07f) {
            for (float wx = u + 0.03f; wx < u + width - 0.05f; wx += 0.07f) {
                if (dice.Next() < 0.6f)
                    p.Fill(p.Rect(wx, wy, wx + 0.035f, wy + 0.03f, 0.004f), s.accent.WithAlpha(0.85f));
            }
        }
        u += width + 0.01f;
    }
    p.Gradient(p.Rect(0, ground, 1, 1), ground, 1, s.bottom.Shade(-0.35f), s.bottom.Shade(-0.6f));
}

void LanternString(Plane& p, float v, float sag, const BackgroundStyle& s, Dice& dice)
{
    Point last {0, v};
    for (int i = 1; i <= 10; ++i) {
        const float u = float(i) / 10.0f;
        // A parabola that is zero at both ends and deepest in the middle: with v 0.3 and sag 0.06
        // the cord hangs at 0.36 for u = 0.5 and at about 0.322 for u = 0.1.
        const float y = v + sag * (1.0f - (2.0f * u - 1.0f) * (2.0f * u - 1.0f));
        p.Fill(Capsule {p.X(last.x), p.Y(last.y), p.X(u), p.Y(y), 1.2f}, s.bottom.Shade(-0.7f));
        last = {u, y};
        if (i < 10)
            p.Glow(u, y + 0.012f, 0.018f, s.accent.Shade(dice.Between(-0.15f, 0.25f)));
    }
}

void Room(Plane& p, const BackgroundStyle& s, Dice& dice, bool shop)
{
    p.Gradient(p.Rect(0, 0.72f, 1, 1), 0.72f, 1, s.bottom.Shade(-0.3f), s.bottom.Shade(-0.55f));
    if (!shop) {
        p.Fill(p.Rect(0.1f, 0.16f, 0.48f, 0.5f, 0.01f), s.top.Shade(-0.4f));
        p.Gradient(p.Rect(0.12f, 0.18f, 0.46f, 0.48f), 0.18f, 0.48f, s.accent.Shade(-0.2f), s.accent.Shade(0.3f));
        p.Fill(p.Rect(0.285f, 0.18f, 0.295f, 0.48f), s.top.Shade(-0.4f));
        p.Fill(p.Rect(0.12f, 0.325f, 0.46f, 0.335f), s.top.Shade(-0.4f));
    }
    // A shop has shelves at 0.2, 0.35 and 0.5 across the wall; a room has one at 0.38, starting at
    // 0.58 to clear the window that ends at 0.48.
    const int shelves = shop ? 3 : 1;
    for (int shelf = 0; shelf < shelves; ++shelf) {
        const float v = (shop ? 0.2f : 0.38f) + 0.15f * float(shelf);
        const float u0 = shop ? 0.08f : 0.58f;
        p.Fill(p.Rect(u0, v, 0.92f, v + 0.012f), s.bottom.Shade(-0.45f));
        // The smallest step, 0.06, exceeds the item width of 0.045, so items never overlap.
        for (float u = u0 + 0.04f; u < 0.88f; u += dice.Between(0.06f, 0.1f))
            p.Fill(p.Rect(u, v - dice.Between(0.04f, 0.08f), u + 0.045f, v, 0.01f),
                s.accent.Shade(dice.Between(-0.4f, 0.2f)).WithAlpha(0.9f));
    }
    if (shop)
        p.Fill(p.Rect(0.0f, 0.66f, 1.0f, 0.8f, 0.01f), s.bottom.Shade(-0.5f));
    p.Glow(0.8f, 0.12f, 0.03f, s.accent.Shade(0.4f));
}

} // namespace

Canvas BackgroundArt::Draw(const BackgroundStyle& s, int width, int height)
{
    Canvas canvas(width, height);
    canvas.VerticalGradient(s.top, s.bottom);
    Plane p {canvas, float(width), float(height)};
    Dice dice(s.seed);
    const std::string_view scene = s.scene;
    // A scene name without a branch here yields the bare gradient, so a name added to Scenes needs
    // one as well.
    if (scene == "harbor") {
        Hills(p, 0.56f, s.bottom.Shade(-0.45f), dice);
        Sea(p, 0.62f, s, dice);
        p.Fill(p.Rect(0.5f, 0.72f, 1.0f, 0.745f), s.bottom.Shade(-0.7f));
        for (float u = 0.54f; u < 1.0f; u += 0.12f) {
            p.Fill(p.Rect(u, 0.745f, u + 0.015f, 0.82f), s.bottom.Shade(-0.75f));
            p.Glow(u + 0.0075f, 0.7f, 0.014f, s.accent);
        }
    } else if (scene == "street" || scene == "festival") {
        Houses(p, 0.82f, s, dice);
        const int strings = scene == "festival" ? 3 : 1;
        for (int i = 0; i < strings; ++i)
            LanternString(p, 0.3f + 0.12f * float(i), 0.06f, s, dice);
    } else if (scene == "room" || scene == "shop") {
        Room(p, s, dice, scene == "shop");
    } else if (scene == "lighthouse") {
        Sea(p, 0.7f, s, dice);
        p.Fill(p.Poly({{0, 0.62f}, {0.3f, 0.6f}, {0.55f, 0.68f}, {0.62f, 1}, {0, 1}}), s.bottom.Shade(-0.65f));
        p.Fill(p.Poly({{0.18f, 0.61f}, {0.32f, 0.61f}, {0.29f, 0.3f}, {0.21f, 0.3f}}), s.top.Shade(0.7f));
        p.Fill(p.Rect(0.195f, 0.25f, 0.305f, 0.3f, 0.005f), s.bottom.Shade(-0.5f));
        // The beam starts at the lamp's centre, and the lamp is drawn after it to cover the tip.
        p.Fill(p.Poly({{0.25f, 0.275f}, {1.0f, 0.18f}, {1.0f, 0.34f}}), s.accent.WithAlpha(0.22f));
        p.Glow(0.25f, 0.275f, 0.025f, s.accent);
    } else if (scene == "night" || scene == "garden") {
        for (int i = 0; i < 60; ++i)
            p.Fill(p.C(dice.Next(), dice.Between(0.0f, 0.55f), dice.Between(0.0015f, 0.004f)),
                Rgba {1, 1, 1, dice.Between(0.4f, 0.95f)});
        p.Glow(0.76f, 0.16f, 0.06f, s.accent);
        Hills(p, 0.66f, s.bottom.Shade(-0.5f), dice);
        if (scene == "garden") {
            for (int i = 0; i < 7; ++i)
                p.Fill(Ellipse {p.X(float(i) / 6.0f), p.Y(0.8f), p.X(0.12f), p.Y(0.06f)}, s.bottom.Shade(-0.3f));
            for (int i = 0; i < 40; ++i)
                p.Fill(p.C(dice.Next(), dice.Between(0.76f, 0.98f), 0.008f), s.accent.Shade(dice.Between(-0.2f, 0.4f)));
        }
    } else if (scene == "bridge") {
        Sea(p, 0.66f, s, dice);
        const Rgba stone = s.bottom.Shade(-0.55f);
        // The rectangle cuts the ring off at its centre line, leaving only the upper half as the
        // arch.
        p.Fill(Intersect {Ring {p.X(0.5f), p.Y(0.9f), p.X(0.42f), p.X(0.07f)}, p.Rect(0, 0, 1, 0.9f)}, stone);
        for (int i = 0; i < 7; ++i) {
            const float u = 0.12f + 0.126f * float(i);
            const float dx = u - 0.5f;
            // The ring's radius is measured in widths, so its rise is multiplied by w / h to
            // become a fraction of the height. At 540 by 960 and u = 0.498 the arch is at about
            // 0.664 and the lamp at 0.614.
            const float arch = 0.9f - std::sqrt(std::max(0.0f, 0.42f * 0.42f - dx * dx)) * p.w / p.h;
            p.Glow(u, arch - 0.05f, 0.012f, s.accent);
        }
    }
    return canvas;
}

} // namespace ostrel::content
