/*
 * Checks how a canvas turns the screen size into a scale factor and a layout size, how canvas
 * groups pass alpha and interaction down the tree, and how images and text hold their settings.
 * Each test creates a FrameLoop before any node, and the canvas test also uses it to reach the
 * Screen service and run frames. Helpers build a canvas and boxes on it, to which the tests add
 * the components they need.
 */
#include "UiTestTree.h"

#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;

TEST(CanvasScaler, FactorFollowsWidthHeightOrBetween)
{
    struct Case {
        int width;
        int height;
        float match;
        float factor;
    };
    // A match of 0 follows the width and 1 the height, against 1080 by 1920. So 1080x2400 gives
    // 1080/1080 = 1 at match 0 and 2400/1920 = 1.25 at match 1.
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {1080, 2400, 0.0f, 1.0f}, // a taller phone keeps the width
        {1080, 2400, 1.0f, 1.25f},
        {540, 960, 0.5f, 0.5f},
        {2160, 1920, 0.5f, 1.41421356f}, // geometric mean of 2 and 1
        {720, 1280, 0.0f, 2.0f / 3.0f},
    };
    FrameLoop loop;
    CanvasScaler& scaler = Node::CreateRect("scaler").AddComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.width, c.height), c.factor, 1e-5f);
    }
    // A side of zero cannot be divided by, so the whole default resolution is used, not just the
    // default for the bad side.
    scaler.SetReferenceResolution({0.0f, 100.0f});
    EXPECT_EQ(scaler.ReferenceResolution(), CanvasScaler::DefaultReferenceResolution);
}

TEST(Canvas, RootCanvasCoversTheScreenAndFollowsItsChanges)
{
    FrameLoop loop;
    Node& holder = Node::Create("holder");
    // The offset and scale are there to be ignored: if the canvas inherited them, its world
    // rectangle would be moved and doubled.
    holder.GetTransform().SetLocalPosition({300.0f, 40.0f, 0.0f});
    holder.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    Canvas& canvas = MakeCanvas("Canvas", &holder);
    RectTransform& rect = *canvas.GetNode().GetRectTransform();
    EXPECT_EQ(rect.WorldRect(), (Rect {0.0f, 0.0f, 1080.0f, 1920.0f})) << "parents do not move a screen canvas";

    loop.Service<Screen>().SetSize(1080, 2400);
    // The new screen size is looked at after a frame has run, since the canvas picks it up as part
    // of the frame.
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(rect.WorldRect(), (Rect {0.0f, 0.0f, 1080.0f, 2400.0f}));
    EXPECT_EQ(rect.Size(), (Vector2 {1080.0f, 2400.0f}));

    // The factor is 540/1080 = 0.5. The layout size is the screen divided by it, 540/0.5 = 1080 by
    // 1200/0.5 = 2400, while the world rectangle stays in screen pixels.
    loop.Service<Screen>().SetSize(540, 1200);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(rect.Size(), (Vector2 {1080.0f, 2400.0f})) << "layout units stay those of the reference";
    EXPECT_EQ(rect.WorldRect(), (Rect {0.0f, 0.0f, 540.0f, 1200.0f}));

    Node& nested = Node::CreateRect("nested", &canvas.GetNode());
    testing::Place(nested, {10.0f, 10.0f, 100.0f, 100.0f});
    Canvas& inner = nested.AddComponent<Canvas>();
    EXPECT_FALSE(inner.IsRootCanvas());
    EXPECT_EQ(&inner.RootCanvas(), &canvas);
    EXPECT_EQ(nested.GetRectTransform()->Size(), (Vector2 {100.0f, 100.0f})) << "nested canvases keep their layout";
}

TEST(CanvasGroup, AlphasMultiplyDownTheTreeUntilAGroupIgnoresItsParents)
{
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    Image& outer = MakeBox("outer", canvas, {0.0f, 0.0f, 10.0f, 10.0f});
    Image& middle = MakeBox("middle", outer.GetNode(), {0.0f, 0.0f, 10.0f, 10.0f});
    Image& inner = MakeBox("inner", middle.GetNode(), {0.0f, 0.0f, 10.0f, 10.0f});
    CanvasGroup& outerGroup = outer.GetNode().AddComponent<CanvasGroup>();
    CanvasGroup& middleGroup = middle.GetNode().AddComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    middleGroup.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    // The image's own alpha multiplies with both groups above it: 0.5 x 0.5 x 0.5 = 0.125. The
    // outer image is under one group only, which gives 0.5.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.125f);
    EXPECT_FLOAT_EQ(outer.EffectiveAlpha(), 0.5f);

    // The outer group no longer counts, which leaves the image's 0.5 times the middle group's 0.5.
    middleGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.25f);
    // A disabled group loses its alpha and its ignore flag together. The outer group applies
    // again, so the result is 0.25 as before, but from the other group.
    middleGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.25f);

    outerGroup.SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(outerGroup.Alpha(), 1.0f);
    // The middle group is still disabled here, so the outer one's setting reaches the inner node.
    // Enabling the middle group brings its ignore flag back and cuts that off.
    outerGroup.SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::GroupsAllowInteraction(inner.GetNode()));
    middleGroup.SetEnabled(true);
    EXPECT_TRUE(CanvasGroup::GroupsAllowInteraction(inner.GetNode())) << "the middle group ignores the outer one";
}

TEST(Graphic, PictureSettingsStayInRange)
{
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    Image& image = MakeBox("image", canvas, {0.0f, 0.0f, 10.0f, 10.0f});
    // NaN compares false with everything, so a clamp made of plain comparisons could let it
    // through; it must be stored as 0.
    const struct {
        float set;
        float stored;
    } fills[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& fill : fills) {
        image.SetFillAmount(fill.set);
        EXPECT_EQ(image.FillAmount(), fill.stored);
    }

    Node& rawNode = Node::CreateRect("raw", &canvas);
    RawImage& raw = rawNode.AddComponent<RawImage>();
    auto target = std::make_shared<RenderTexture>(1080, 1920);
    raw.SetRenderTexture(target);
    EXPECT_EQ(raw.GetRenderTexture(), target);
    // Setting a texture drops the render texture even when the new texture is null.
    raw.SetTexture(nullptr);
    EXPECT_EQ(raw.GetRenderTexture(), nullptr) << "one picture at a time";
    // The buffer already has its full size, 1080 x 1920 x 4 = 8294400 bytes, while HasPixels is
    // still false. The size alone therefore does not tell whether there is a picture.
    EXPECT_FALSE(target->HasPixels());
    EXPECT_EQ(target->Pixels().size(), 1080u * 1920u * 4u);
    EXPECT_THROW(RenderTexture(0, 10), std::invalid_argument);
}

TEST(Graphic, NeedsARectangle)
{
    FrameLoop loop;
    Node& plain = Node::Create("plain");
    EXPECT_THROW(plain.AddComponent<Image>(), std::logic_error);
    // The failed add must not leave a half-made component on the node.
    EXPECT_EQ(plain.GetComponent<Image>(), nullptr);
}

TEST(Text, ShowsRichTextOrTheSourceAsWritten)
{
    FrameLoop loop;
    Text& text
        = MakeBox("box", MakeCanvas("Canvas").GetNode(), {0.0f, 0.0f, 10.0f, 10.0f}).GetNode().AddComponent<Text>();
    // The reading given in the ruby tag is not part of the visible text. The three runs are the
    // word with the reading, the plain particle and the bold word.
    text.SetText("<ruby=きょう>今日</ruby>は<b>晴れ</b>");
    EXPECT_EQ(text.VisibleText(), "今日は晴れ");
    EXPECT_EQ(text.Parsed().Runs().size(), 3u);
    // The switch applies to the text already set, without another SetText: the tags become
    // ordinary characters in one plain run.
    text.SetSupportRichText(false);
    EXPECT_EQ(text.VisibleText(), "<ruby=きょう>今日</ruby>は<b>晴れ</b>");
    ASSERT_EQ(text.Parsed().Runs().size(), 1u);
    EXPECT_FALSE(text.Parsed().Runs()[0].style.bold);
    text.SetSupportRichText(true);
    text.SetText("<size=40>big</size>");
    // The size is kept as the text of the tag, not as a number.
    EXPECT_EQ(text.Parsed().Runs()[0].style.size, "40");
}

} // namespace
} // namespace engine
