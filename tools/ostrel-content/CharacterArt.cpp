/*
 * Paints the characters as layered flat shapes: the body with hair and outfit, and the face and
 * eyes on transparent squares of their own. Each public drawing sets up a Frame that turns lengths
 * in head radii into pixels, so the same numbers serve the full picture and small portraits. The
 * helpers take that frame and a style and fill shapes back to front, later ones covering earlier
 * ones, so the order of calls is part of the drawing. Style strings pick the branches, and one
 * that matches no branch gets the plain variant. Nothing is kept between calls apart from the
 * pixels in the canvas.
 */
#include "CharacterArt.h"

#include <string_view>

namespace ostrel::content {
namespace {

using namespace shape;

// Places drawings given in head radii around the head's centre.
struct Frame {
    // Centre and radius in pixels. With r = 64, a u of 0.5 lies 32 pixels right of cx; v grows
    // downwards, so a negative v lies above the centre.
    float cx, cy, r;
    float X(float u) const { return cx + u * r; }
    float Y(float v) const { return cy + v * r; }
    float L(float length) const { return length * r; }
    Point P(float u, float v) const { return {X(u), Y(v)}; }
    Circle C(float u, float v, float radius) const { return {X(u), Y(v), L(radius)}; }
    Ellipse E(float u, float v, float rx, float ry) const { return {X(u), Y(v), L(rx), L(ry)}; }
    Capsule Line(float au, float av, float bu, float bv, float width) const
    {
        return {X(au), Y(av), X(bu), Y(bv), L(width)};
    }
    // Everything below the horizontal line at v (larger y), within the given half-width.
    HalfPlane Below(float v, float halfWidth) const
    {
        // The end points run left to right here and right to left in Above; that direction and the
        // box tell the two sides apart. The box reaches 2 * halfWidth down from the line, so
        // halfWidth has to be generous enough for whatever shape is cut.
        return {X(-halfWidth), Y(v), X(halfWidth), Y(v), {X(-halfWidth), Y(v), X(halfWidth), Y(v + 2 * halfWidth)}};
    }
    HalfPlane Above(float v, float halfWidth) const
    {
        return {X(halfWidth), Y(v), X(-halfWidth), Y(v), {X(-halfWidth), Y(v - 2 * halfWidth), X(halfWidth), Y(v)}};
    }
    Polygon Poly(std::initializer_list<Point> uv) const
    {
        Polygon polygon;
        for (const Point& p : uv)
            polygon.points.push_back(P(p.x, p.y));
        return polygon;
    }
};

// Goes on the canvas first, since neck, torso and head have to cover it. The darker fills are the
// hair hanging behind, the lighter circle the hair close to the skull.
void BackHair(Canvas& canvas, const Frame& f, const BodyStyle& style)
{
    const Rgba hair = style.hair;
    const Rgba shadow = hair.Shade(-0.18f);
    if (style.hairStyle == "long") {
        canvas.Fill(f.E(0, 1.0f, 1.28f, 2.4f), shadow);
        canvas.Fill(f.C(0, -0.1f, 1.14f), hair);
    } else if (style.hairStyle == "tied") {
        canvas.Fill(f.Line(0.75f, -0.55f, 1.35f, 1.7f, 0.34f), shadow);
        canvas.Fill(f.C(0, -0.12f, 1.12f), hair);
        // The accent circle is the band at the root of the tail, which starts at (0.75, -0.55); it
        // is painted last to cover the joint.
        canvas.Fill(f.C(0.78f, -0.62f, 0.22f), style.accent);
    } else if (style.hairStyle == "spiky") {
        canvas.Fill(f.Poly({{-1.2f, 0.1f}, {-1.35f, -0.7f}, {-0.8f, -0.95f}, {-0.75f, -1.45f}, {-0.2f, -1.15f},
                        {0.1f, -1.6f}, {0.45f, -1.15f}, {0.95f, -1.4f}, {0.9f, -0.85f}, {1.4f, -0.6f}, {1.2f, 0.1f}}),
            hair);
    } else {
        canvas.Fill(f.C(0, -0.12f, 1.13f), hair);
    }
}

// Shoulders lie 1.38 radii below the head's centre and the outline narrows to 1.02 at 3.68 before
// it widens to the flare, so bottom has to be larger than 3.68 to keep the outline from crossing
// itself.
void Torso(Canvas& canvas, const Frame& f, const BodyStyle& style, float bottom)
{
    const Rgba outfit = style.outfit;
    const Rgba shade = outfit.Shade(-0.15f);
    const float shoulder = 1.38f;
    const float flare = style.outfitStyle == "dress" ? 2.4f : style.outfitStyle == "robe" ? 1.9f : 1.5f;
    // Arms first, so the torso's edge lies over them.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(f.Line(side * 1.22f, shoulder + 0.35f, side * 1.55f, shoulder + 3.1f, 0.3f), shade);
        canvas.Fill(f.C(side * 1.58f, shoulder + 3.42f, 0.23f), style.skin);
    }
    canvas.Fill(f.Poly({{-1.28f, shoulder + 0.3f}, {-1.0f, shoulder}, {1.0f, shoulder}, {1.28f, shoulder + 0.3f},
                    {1.02f, shoulder + 2.3f}, {flare, bottom}, {-flare, bottom}, {-1.02f, shoulder + 2.3f}}),
        outfit);
    // The collar opening shows the neck.
    canvas.Fill(f.Poly({{-0.34f, shoulder - 0.02f}, {0.34f, shoulder - 0.02f}, {0, shoulder + 0.6f}}), style.skin);
    if (style.outfitStyle == "coat") {
        // The factor mirrors every u, so one set of points serves both lapels; the order of the
        // points runs the other way round on one side.
        for (const float side : {-1.0f, 1.0f}) {
            canvas.Fill(f.Poly({{side * 0.36f, shoulder - 0.02f}, {side * 0.95f, shoulder + 0.05f},
                            {side * 0.15f, shoulder + 1.3f}}),
                style.accent);
        }
        // Three buttons 0.7 apart, at v = 2.88, 3.58 and 4.28.
        for (int i = 0; i < 3; ++i)
            canvas.Fill(f.C(0.12f, shoulder + 1.5f + 0.7f * float(i), 0.08f), style.accent.Shade(0.3f));
    } else if (style.outfitStyle == "robe") {
        canvas.Fill(f.Poly({{-1.03f, shoulder + 2.1f}, {1.03f, shoulder + 2.1f}, {1.1f, shoulder + 2.55f},
                        {-1.1f, shoulder + 2.55f}}),
            style.accent);
    } else if (style.outfitStyle == "vest") {
        canvas.Fill(f.Poly({{-0.3f, shoulder + 0.55f}, {0.3f, shoulder + 0.55f}, {0.4f, bottom}, {-0.4f, bottom}}),
            style.accent);
    } else {
        // Reached by "dress" and by a name that matches none of the styles above: a belt and a
        // brooch.
        canvas.Fill(f.Line(-0.95f, shoulder + 2.2f, 0.95f, shoulder + 2.2f, 0.1f), style.accent);
        canvas.Fill(f.C(0, shoulder + 0.75f, 0.16f), style.accent);
    }
}

void FrontHair(Canvas& canvas, const Frame& f, const BodyStyle& style)
{
    const Rgba hair = style.hair;
    // The cap is the part of the circle above v = -0.3, which leaves the brows and eyes of the
    // face layer free.
    canvas.Fill(Intersect {f.C(0, -0.2f, 1.04f), f.Above(-0.3f, 1.2f)}, hair);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Fill(f.Line(side * 0.86f, -0.35f, side * 0.9f, 0.55f, 0.17f), hair);
        canvas.Fill(f.Line(side * 0.35f, -0.55f, side * 0.25f, -0.12f, 0.14f), hair);
    }
    canvas.Fill(f.Line(0.02f, -0.6f, 0.0f, -0.2f, 0.12f), hair);
    // The tied style already shows the accent on its band in BackHair, so it gets no pin.
    if (style.hairStyle != "tied")
        canvas.Fill(f.C(-0.62f, -0.72f, 0.12f), style.accent);
}

// Lets only the lower part of a ring show: a curve that opens upwards.
template <class Paint>
void Arc(Canvas& canvas, const Frame& f, float u, float v, float radius, float width, bool lower, const Paint& paint)
{
    // The cut lies 0.35 radii from the ring's centre, so less than half the ring remains. The
    // smiling mouth has its centre at 0.27 and radius 0.22: it is cut at 0.347 and its lowest
    // point is near 0.49.
    const Ring ring {f.X(u), f.Y(v), f.L(radius), f.L(width)};
    if (lower)
        canvas.Fill(Intersect {ring, f.Below(v + radius * 0.35f, 3.0f)}, paint);
    else
        canvas.Fill(Intersect {ring, f.Above(v - radius * 0.35f, 3.0f)}, paint);
}

// The closed and smiling shapes are a single arc and return early. The others stack white, iris,
// pupil, highlight and lash line, with the fills inside the eye cut by the same lid.
void Eye(Canvas& canvas, const Frame& f, const EyeStyle& style, float u, float v)
{
    const Rgba white {1, 1, 1, 1};
    if (style.shape == "closed") {
        Arc(canvas, f, u, v - 0.12f, 0.18f, 0.05f, true, style.ink);
        return;
    }
    if (style.shape == "smile") {
        Arc(canvas, f, u, v + 0.1f, 0.17f, 0.05f, false, style.ink);
        return;
    }
    const float scale = style.shape == "wide" ? 1.2f : 1.0f;
    // For open and wide eyes the lid just touches the top of the white and hides nothing: 0.22 *
    // 1.2 = 0.264 is also the wide eye's half height. For "half" it drops to just above the centre
    // and cuts away the upper part.
    const float top = style.shape == "half" ? v - 0.02f : v - 0.22f * scale;
    const HalfPlane lid = f.Below(top, 3.0f);
    canvas.Fill(Intersect {f.E(u, v, 0.17f * scale, 0.22f * scale), lid}, white);
    const Rgba deep = style.iris.Shade(-0.35f);
    // The gradient runs from dark at the top to the iris colour at the bottom, in pixels because
    // the paint function gets pixel positions. The iris sits 0.02 lower than this span, so its
    // lowest rim gives a value above 1 and needs the clamp.
    const float irisTop = f.Y(v - 0.17f * scale), irisBottom = f.Y(v + 0.17f * scale);
    canvas.Fill(Intersect {f.E(u, v + 0.02f, 0.12f * scale, 0.17f * scale), lid}, [&](float, float y) {
        return Rgba::Mix(deep, style.iris, std::clamp((y - irisTop) / (irisBottom - irisTop), 0.0f, 1.0f));
    });
    canvas.Fill(Intersect {f.C(u, v + 0.03f, 0.06f * scale), lid}, style.ink);
    canvas.Fill(Intersect {f.C(u - 0.045f, v - 0.06f, 0.035f * scale), lid}, white);
    // Follows top rather than v, so the lash line comes down with the lid on a half-closed eye.
    canvas.Fill(f.Line(u - 0.2f * scale, top + 0.01f, u + 0.2f * scale, top - 0.02f, 0.035f), style.ink);
}

} // namespace

// The y sign flips because face positions count upwards and pixels downwards: (0, 0) gives (256,
// 512), and (0, 200) gives (256, 312).
Point CharacterArt::HeadCentre(float facePosX, float facePosY)
{
    return {float(BodyWidth) * 0.5f + facePosX, float(BodyHeight) * 0.5f - facePosY};
}

// Leaves room for the hair at the top and sides and six radii for the body below. With a radius of
// 64, x may be 108.8 to 403.2 and y 108.8 to 640.
bool CharacterArt::HeadFits(Point head)
{
    const float margin = HeadRadius * 1.7f;
    return head.x >= margin && head.x <= float(BodyWidth) - margin && head.y >= margin
        && head.y <= float(BodyHeight) - HeadRadius * 6;
}

// Has to use the same 0.36 and -0.08 as DrawEyes, or callers would look beside the drawn eyes.
// Side 0 gives about (56.96, 74.88); any other value gives the right eye.
Point CharacterArt::EyeCentre(int side)
{
    const float half = float(LayerSize) * 0.5f;
    return {half + (side == 0 ? -0.36f : 0.36f) * HeadRadius, half - 0.08f * HeadRadius};
}

void CharacterArt::DrawBody(Canvas& canvas, const BodyStyle& style, Point head, float radius)
{
    const Frame f {head.x, head.y, radius};
    // One radius past the canvas's lower edge, so the hem is never seen. A head at y = 312 with
    // radius 64 gives 12.125.
    const float bottom = (float(canvas.Height()) - head.y) / radius + 1.0f;
    BackHair(canvas, f, style);
    // The neck runs from 0.7 to 1.5 and so reaches under both the chin at 1.0 and the shoulders at
    // 1.38; head and torso, painted later, hide its ends.
    canvas.Fill(RoundedRect {f.X(-0.28f), f.Y(0.7f), f.X(0.28f), f.Y(1.5f), f.L(0.1f)}, style.skin.Shade(-0.08f));
    Torso(canvas, f, style, bottom);
    canvas.Fill(f.E(0, 0, 0.92f, 1.0f), style.skin);
    FrontHair(canvas, f, style);
}

void CharacterArt::DrawFace(Canvas& canvas, const FaceStyle& style, Point head, float radius)
{
    const Frame f {head.x, head.y, radius};
    const std::string_view expression = style.expression;
    // Moves only the inner ends of the brows. Positive is down, so anger pulls them to -0.34 below
    // the outer ends at -0.44, and sadness raises them to -0.50.
    const float inner = expression == "angry" ? 0.08f : expression == "sad" ? -0.08f : 0.0f;
    const float lift = expression == "surprised" ? -0.1f : 0.0f;
    for (const float side : {-1.0f, 1.0f})
        canvas.Fill(f.Line(side * 0.2f, -0.42f + inner + lift, side * 0.58f, -0.44f + lift, 0.035f), style.ink);
    canvas.Fill(f.Line(0, 0.16f, 0.02f, 0.21f, 0.025f), style.ink.WithAlpha(0.5f));
    const float mouth = 0.47f;
    const Rgba lips = Rgba {0.78f, 0.33f, 0.36f, 1};
    if (expression == "smile" || expression == "shy") {
        Arc(canvas, f, 0, mouth - 0.2f, expression == "shy" ? 0.14f : 0.22f, 0.05f, true, style.ink);
    } else if (expression == "laugh") {
        canvas.Fill(Intersect {f.C(0, mouth - 0.06f, 0.2f), f.Below(mouth - 0.06f, 1.0f)}, lips.Shade(-0.3f));
        // The tongue is intersected with a circle slightly smaller than the mouth's 0.2, so it
        // stays inside and leaves a dark rim.
        canvas.Fill(Intersect {f.C(0, mouth + 0.08f, 0.09f), f.C(0, mouth - 0.06f, 0.18f)}, lips);
    } else if (expression == "sad") {
        Arc(canvas, f, 0, mouth + 0.2f, 0.18f, 0.045f, false, style.ink);
    } else if (expression == "surprised") {
        canvas.Fill(f.E(0, mouth, 0.08f, 0.11f), lips.Shade(-0.3f));
    } else if (expression == "angry") {
        canvas.Fill(f.Line(-0.14f, mouth + 0.03f, 0.14f, mouth - 0.01f, 0.03f), style.ink);
    } else {
        // "calm" and an unknown expression both end here with a straight mouth.
        canvas.Fill(f.Line(-0.12f, mouth, 0.12f, mouth, 0.025f), style.ink);
    }
    if (style.blush) {
        for (const float side : {-1.0f, 1.0f})
            canvas.Fill(f.E(side * 0.52f, 0.24f, 0.18f, 0.09f), style.blush->WithAlpha(style.blush->a * 0.5f));
    }
}

void CharacterArt::DrawEyes(Canvas& canvas, const EyeStyle& style, Point head, float radius)
{
    const Frame f {head.x, head.y, radius};
    for (const float side : {-1.0f, 1.0f})
        Eye(canvas, f, style, side * 0.36f, -0.08f);
}

// Does not test the head with HeadFits; what falls outside the canvas is clipped by Fill.
Canvas CharacterArt::Body(const BodyStyle& style, Point head)
{
    Canvas canvas(BodyWidth, BodyHeight);
    DrawBody(canvas, style, head, HeadRadius);
    return canvas;
}

Canvas CharacterArt::Face(const FaceStyle& style)
{
    Canvas canvas(LayerSize, LayerSize);
    // The head's centre is the layer's centre, (80, 80), so a layer centred on HeadCentre lines up
    // with a body drawn at the same HeadRadius.
    DrawFace(canvas, style, {LayerSize * 0.5f, LayerSize * 0.5f}, HeadRadius);
    return canvas;
}

Canvas CharacterArt::Eyes(const EyeStyle& style)
{
    Canvas canvas(LayerSize, LayerSize);
    DrawEyes(canvas, style, {LayerSize * 0.5f, LayerSize * 0.5f}, HeadRadius);
    return canvas;
}

} // namespace ostrel::content
