/*
 * Draws one picture by comparing the style's kind with a chain of names and painting that branch's
 * layers from back to front. Sizes are mostly fractions of the width, the height or the smaller
 * side, so a design scales with its canvas. DrawLikeness leaves the character to CharacterArt, and
 * Lantern fills an icon that has none. A kind without a branch, such as "transparent", returns the
 * canvas as it was constructed.
 */
#include "PictureArt.h"

#include "Shapes.h"

#include <string_view>

namespace ostrel::content {
namespace {

using namespace shape;

// The body goes first so that the face and eyes land on top; all three get the same head and
// radius to stay aligned.
void DrawLikeness(Canvas& canvas, const Likeness& likeness, Point head, float radius)
{
    CharacterArt::DrawBody(canvas, likeness.body, head, radius);
    if (likeness.face)
        CharacterArt::DrawFace(canvas, *likeness.face, head, radius);
    if (likeness.eyes)
        CharacterArt::DrawEyes(canvas, *likeness.eyes, head, radius);
}

void Lantern(Canvas& canvas, Rgba color, float cx, float cy, float size)
{
    // The handle is drawn before the body, which starts at 0.6 of size above the centre and so
    // covers the handle's lower end at 0.55.
    canvas.Fill(Capsule {cx, cy - size * 0.9f, cx, cy - size * 0.55f, size * 0.06f}, color.Shade(-0.4f));
    canvas.Fill(
        RoundedRect {cx - size * 0.42f, cy - size * 0.6f, cx + size * 0.42f, cy + size * 0.6f, size * 0.3f}, color);
    canvas.Fill(RoundedRect {cx - size * 0.2f, cy - size * 0.35f, cx + size * 0.2f, cy + size * 0.35f, size * 0.15f},
        color.Shade(0.6f));
}

} // namespace

Canvas PictureArt::Draw(const PictureStyle& s)
{
    Canvas canvas(s.width, s.height);
    const float w = float(s.width), h = float(s.height);
    const float small = std::min(w, h);
    const std::string_view kind = s.kind;
    if (kind == "gradient") {
        canvas.VerticalGradient(s.color, s.color2);
    } else if (kind == "bar") {
        canvas.Fill(
            RoundedRect {0, 0, w, h, h * 0.5f}, [&](float x, float) { return Rgba::Mix(s.color, s.color2, x / w); });
    } else if (kind == "frame") {
        // At least 2 pixels: a smaller side of 200 gives 12, while 20 would give 1.2 and is raised
        // to 2.
        const float border = std::max(2.0f, small * 0.06f);
        canvas.Fill(RoundedRect {0, 0, w, h, small * 0.3f}, s.color2);
        // Taking the border off the radius gives the inner and outer corners the same centre,
        // which keeps the band even around them.
        canvas.Fill(RoundedRect {border, border, w - border, h - border, small * 0.3f - border}, s.color);
        const float d = small * 0.18f;
        canvas.Fill(Polygon {{{border * 2 + d, h * 0.5f - d}, {border * 2 + 2 * d, h * 0.5f},
                        {border * 2 + d, h * 0.5f + d}, {border * 2, h * 0.5f}}},
            s.color2);
    } else if (kind == "label") {
        const float notch = h * 0.35f;
        // Both ends are cut inwards. At 200 by 40 the notch is 14, so the sides dip to x = 14 and
        // x = 186 at mid-height, and the line below runs from 26 to 174.
        canvas.Fill(Polygon {{{0, 0}, {w, 0}, {w - notch, h * 0.5f}, {w, h}, {0, h}, {notch, h * 0.5f}}}, s.color);
        canvas.Fill(Capsule {notch + h * 0.3f, h * 0.5f, w - notch - h * 0.3f, h * 0.5f, h * 0.05f}, s.color2);
    } else if (kind == "icon") {
        const float r = small * 0.5f;
        // Painted on a canvas of its own so that the mask can trim a likeness reaching past the
        // circle before the ring is laid over the edge.
        Canvas inside(s.width, s.height);
        inside.VerticalGradient(s.color.Shade(0.25f), s.color);
        if (s.likeness)
            DrawLikeness(inside, *s.likeness, {w * 0.5f, h * 0.48f}, r * 0.5f);
        else
            Lantern(inside, s.color2, w * 0.5f, h * 0.55f, r * 0.7f);
        Canvas round(s.width, s.height);
        round.Fill(Circle {w * 0.5f, h * 0.5f, r - 1}, Rgba {1, 1, 1, 1});
        inside.Mask(round);
        canvas.Draw(inside, 0, 0);
        canvas.Fill(Ring {w * 0.5f, h * 0.5f, r - small * 0.04f, small * 0.06f}, s.color2);
    } else if (kind == "portrait") {
        canvas.VerticalGradient(s.color, s.color2);
        if (s.likeness)
            DrawLikeness(canvas, *s.likeness, {w * 0.5f, h * 0.3f}, h * 0.1f);
    } else if (kind == "still") {
        if (s.place)
            canvas.Draw(BackgroundArt::Draw(*s.place, s.width, s.height), 0, 0);
        // The discs share a centre and overlap, so the glow builds up inwards: the outermost band
        // gets one layer of 0.06, the middle all six, about 0.31 together.
        for (int ring = 6; ring >= 1; --ring)
            canvas.Fill(Circle {w * 0.5f, h * 0.45f, small * 0.08f * float(ring)}, s.color.WithAlpha(0.06f));
        if (s.likeness)
            DrawLikeness(canvas, *s.likeness, {w * 0.5f, h * 0.55f}, small * 0.09f);
        // A full rectangle less a rounded one leaves only the border, drawn last to lie over the
        // place and the likeness.
        canvas.Fill(
            Subtract {RoundedRect {0, 0, w, h, 0},
                RoundedRect {small * 0.03f, small * 0.03f, w - small * 0.03f, h - small * 0.03f, small * 0.05f}},
            s.color2);
    }
    return canvas;
}

} // namespace ostrel::content
