#pragma once

#include "Canvas.h"
#include "Rgba.h"
#include "Shapes.h"

#include <optional>
#include <string>

namespace ostrel::content {

// How one full-body picture looks.
struct BodyStyle {
    Rgba hair, skin, outfit, accent;
    std::string hairStyle; // "short", "long", "tied", "spiky"
    std::string outfitStyle; // "coat", "dress", "robe", "vest"
};

// A face layer: brows, nose, mouth and cheeks on a transparent ground.
struct FaceStyle {
    std::string expression; // "calm", "smile", "laugh", "sad", "surprised", "angry", "shy"
    Rgba ink;
    std::optional<Rgba> blush;
};

// An eye layer: both eyes on a transparent ground.
struct EyeStyle {
    std::string shape; // "open", "wide", "half", "closed", "smile"
    Rgba iris;
    Rgba ink;
};

// The character pictures of the stage. A full-body picture has its head where the picture
// set's face position says: the position is in pixels from the picture's centre, x to the
// right and y upwards, as the face layer is placed on the body. The face and eye layers are
// squares of one size, both centred on that point, so the eyes sit on the face.
class CharacterArt {
public:
    static constexpr int BodyWidth = 512;
    static constexpr int BodyHeight = 1024;
    static constexpr int LayerSize = 160;
    static constexpr float HeadRadius = 64;

    static constexpr const char* HairStyles[] = {"short", "long", "tied", "spiky"};
    static constexpr const char* OutfitStyles[] = {"coat", "dress", "robe", "vest"};
    static constexpr const char* Expressions[] = {"calm", "smile", "laugh", "sad", "surprised", "angry", "shy"};
    static constexpr const char* EyeShapes[] = {"open", "wide", "half", "closed", "smile"};

    // The pixel of the full-body picture at a face position.
    static shape::Point HeadCentre(float facePosX, float facePosY);
    // Whether a head at that position fits the picture.
    static bool HeadFits(shape::Point head);
    // Where each eye's centre lies in a layer, left one first.
    static shape::Point EyeCentre(int side);

    static Canvas Body(const BodyStyle& style, shape::Point head);
    static Canvas Face(const FaceStyle& style);
    static Canvas Eyes(const EyeStyle& style);

    // The same drawings at any place and size, for icons and portraits: `head` is the head's
    // centre and `radius` its size in the target picture.
    static void DrawBody(Canvas& canvas, const BodyStyle& style, shape::Point head, float radius);
    static void DrawFace(Canvas& canvas, const FaceStyle& style, shape::Point head, float radius);
    static void DrawEyes(Canvas& canvas, const EyeStyle& style, shape::Point head, float radius);
};

} // namespace ostrel::content
