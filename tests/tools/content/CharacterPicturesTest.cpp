// The character pictures line up as the stage lays them: the full-body picture has its head
// at the face position of the picture sets that use it, and the face and eye layers, placed
// there, sit on that head.
#include "ContentTestSupport.h"

#include "CharacterArt.h"
#include "Sheet.h"

#include "engine/io/ReadWholeFile.h"
#include "engine/serial/Png.h"
#include "masterdata/database/MemoryDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel::content {
namespace {

using namespace testing;
using engine::serial::Png::Rgba8Image;

// Reads the sample's finished pictures and checks them pixel by pixel against the master data, the
// source sheets and the geometry in CharacterArt. The first test walks the character asset
// settings: it loads the full-body picture of each, samples it at the head centre worked out from
// the setting's face position, then checks the face and eye layers that go on top. The second
// draws a body directly and needs no sample files. Picture, PixelAt and CentreOfInk do the loading
// and measuring.
Rgba8Image Picture(const std::string& address)
{
    return engine::serial::Png::DecodeRgba8(engine::ReadWholeFile(Sample / (address + ".png"), size_t(64) << 20));
}

Rgba PixelAt(const Rgba8Image& image, float x, float y)
{
    // Pixels lie row by row with four bytes each, and fractions are cut off: in a picture 100
    // wide, (2.7, 3.2) reads pixel (2, 3) at byte (3 * 100 + 2) * 4 = 1208. The point must lie
    // inside the picture.
    const size_t at = (size_t(y) * image.width + size_t(x)) * 4;
    return {image.pixels[at] / 255.0f, image.pixels[at + 1] / 255.0f, image.pixels[at + 2] / 255.0f,
        image.pixels[at + 3] / 255.0f};
}

void ExpectColour(Rgba actual, Rgba expected)
{
    // One step of an 8-bit channel is allowed, for the rounding when the picture was stored.
    EXPECT_NEAR(actual.r, expected.r, 1.0 / 255);
    EXPECT_NEAR(actual.g, expected.g, 1.0 / 255);
    EXPECT_NEAR(actual.b, expected.b, 1.0 / 255);
    EXPECT_NEAR(actual.a, expected.a, 1.0 / 255);
}

// Where the layer's ink lies across: its features are symmetric about the face's centre line.
float CentreOfInk(const Rgba8Image& image)
{
    // The mean of the x positions weighted by alpha, so faint edge pixels count for less than
    // solid ones.
    double weight = 0, sum = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const double alpha = image.pixels[(y * image.width + x) * 4 + 3];
            weight += alpha;
            // The half moves from a pixel's left edge to its middle: ink in columns 0 and 3 alone,
            // equally strong, averages to 2, the exact middle of a layer 4 wide.
            sum += alpha * (x + 0.5);
        }
    }
    // A blank layer gives -1, which is too far from the middle to pass the check below.
    return weight > 0 ? float(sum / weight) : -1.0f;
}

TEST(CharacterPicturesTest, EachHeadIsWhereItsPictureSetsPlaceTheFace)
{
    const MemoryDatabase database(engine::ReadWholeFile(Sample / "Master/MasterData_1_0.bytes", size_t(64) << 20));
    const Sheet bodies = Sheet::Read(
        Sources / "art/bodies.csv", {"code", "hair", "hair_style", "skin", "outfit", "outfit_style", "accent"});
    const Sheet eyes = Sheet::Read(Sources / "art/eyes.csv", {"code", "shape", "iris", "ink"});
    // Returns the first row with the code. A missing code is recorded as a failure and row 0
    // stands in, so the test goes on to the remaining settings.
    const auto row = [](const Sheet& sheet, const std::string& code) {
        for (size_t i = 0; i < sheet.RowCount(); ++i)
            if (sheet.Text(i, "code") == code)
                return i;
        ADD_FAILURE() << code << " is not in " << sheet.Path();
        return size_t(0);
    };
    size_t checked = 0;
    for (const MasterCharacterAssetSetting& setting : database.MasterCharacterAssetSettingTable().All()) {
        SCOPED_TRACE(setting.AssetCode().value_or(""));
        const Rgba8Image full = Picture("Images/Character/full/" + *setting.FullAssetCode());
        // Checked before any sampling, since the positions sampled below come from these same
        // dimensions. A mismatch ends the whole test, not just this setting.
        ASSERT_EQ(full.width, uint32_t(CharacterArt::BodyWidth));
        ASSERT_EQ(full.height, uint32_t(CharacterArt::BodyHeight));
        const shape::Point head = CharacterArt::HeadCentre(setting.FacePosX(), setting.FacePosY());
        ExpectColour(PixelAt(full, head.x, head.y), bodies.Color(row(bodies, *setting.FullAssetCode()), "skin"));
        // Beside the head, at its height, there is nothing of the body.
        EXPECT_EQ(PixelAt(full, head.x + 2.2f * CharacterArt::HeadRadius, head.y).a, 0.0f);
        // With a head radius of 50 this looks 110 pixels from the centre, 60 beyond the head's
        // edge.
        EXPECT_EQ(PixelAt(full, head.x - 2.2f * CharacterArt::HeadRadius, head.y).a, 0.0f);

        for (const std::string& layer :
            {"face/" + setting.FaceAssetCode().value_or(""), "eye/" + setting.EyeAssetCode().value_or("")}) {
            SCOPED_TRACE(layer);
            const Rgba8Image image = Picture("Images/Character/" + layer);
            ASSERT_EQ(image.width, uint32_t(CharacterArt::LayerSize));
            ASSERT_EQ(image.height, uint32_t(CharacterArt::LayerSize));
            // Half the layer's width is the face's centre line, with one pixel of leeway.
            EXPECT_NEAR(CentreOfInk(image), CharacterArt::LayerSize / 2.0f, 1.0f);
            // Two opposite corners must be fully clear, so that a layer with a filled background
            // fails.
            EXPECT_EQ(PixelAt(image, 0, 0).a, 0.0f);
            EXPECT_EQ(PixelAt(image, CharacterArt::LayerSize - 1, CharacterArt::LayerSize - 1).a, 0.0f);
        }
        const std::string shape = eyes.Text(row(eyes, *setting.EyeAssetCode()), "shape");
        // Only these shapes must be solid at both eye centres. Eyes of other shapes are not
        // checked there.
        if (shape == "open" || shape == "wide") {
            const Rgba8Image image = Picture("Images/Character/eye/" + *setting.EyeAssetCode());
            for (const int side : {0, 1})
                EXPECT_GT(PixelAt(image, CharacterArt::EyeCentre(side).x, CharacterArt::EyeCentre(side).y).a, 0.99f);
        }
        ++checked;
    }
    // An empty settings table would otherwise pass without one comparison.
    EXPECT_GT(checked, 0u);
}

TEST(CharacterPicturesTest, TheHeadFollowsTheFacePosition)
{
    const BodyStyle style {
        {0.2f, 0.1f, 0.1f, 1}, {0.9f, 0.8f, 0.7f, 1}, {0.2f, 0.3f, 0.6f, 1}, {0.9f, 0.7f, 0.2f, 1}, "short", "coat"};
    // The body is drawn for the left position alone. The right one serves as the place where a
    // head would be if the position were ignored or mirrored.
    const shape::Point left = CharacterArt::HeadCentre(-90, 280), right = CharacterArt::HeadCentre(90, 250);
    ASSERT_TRUE(CharacterArt::HeadFits(left));
    ASSERT_TRUE(CharacterArt::HeadFits(right));
    const Canvas body = CharacterArt::Body(style, left);
    const Rgba at = body.Pixel(int(left.x), int(left.y));
    // The canvas is read without a trip through an 8-bit file, so the tolerance can be far below
    // 1/255.
    EXPECT_NEAR(at.r, style.skin.r, 1e-4);
    EXPECT_NEAR(at.g, style.skin.g, 1e-4);
    EXPECT_EQ(body.Pixel(int(right.x), int(right.y)).a, 0.0f);
    // The counterpart to the two positions above: HeadFits must also turn one down.
    EXPECT_FALSE(CharacterArt::HeadFits(CharacterArt::HeadCentre(0, -400)));
}

} // namespace
} // namespace ostrel::content
