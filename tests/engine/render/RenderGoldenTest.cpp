/*
 * Renders three scenes built in 1080 by 1920 canvas units to a small picture and compares each
 * with a stored PNG. A test sets up its nodes under one reference canvas and hands the world to
 * ExpectGolden, which draws it once. The scenes cover rich text with ruby, tint against group
 * fading, and a masked scroll list.
 */
#include "support/GoldenImage.h"
#include "support/RenderWorld.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using namespace engine::testing;

const std::filesystem::path GoldenDir = OSTREL_GOLDEN_DIR;

// The name is also the file name of the stored picture, so renaming one calls for renaming the
// other.
void ExpectGolden(RenderWorld& world, const std::string& name)
{
    ostrel::testing::ExpectMatchesGolden(GoldenDir / (name + ".png"), SmallWidth, SmallHeight, world.Draw());
}

TEST(RenderGolden, TextWindowWithRubyAboveItsBase)
{
    RenderWorld world;
    Node& canvas = ReferenceCanvas("Canvas").GetNode();
    Panel("Backdrop", canvas, {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.55f, 0.7f, 0.85f, 1.0f});
    Node& window = Panel("Window", canvas, {30.0f, 60.0f, 1020.0f, 560.0f}, {0.08f, 0.06f, 0.12f, 0.85f}).GetNode();
    Label("Name", window, {40.0f, 450.0f, 400.0f, 90.0f}, "<b>澪</b>", 60, TextAnchor::MiddleLeft)
        .SetColor({1.0f, 0.85f, 0.5f, 1.0f});
    // The adjacent literals join into one string with a single line break. Both lines contain
    // ruby, and the 120% stretch comes out at 72 against a base of 60.
    Label("Body", window, {40.0f, 40.0f, 940.0f, 400.0f},
        "「その<ruby=てかがみ>手鏡</ruby>、どこで見つけたの？」\n<color=#ff9fb0>放課後</color>の"
        "<ruby=としょしつ>図書室</ruby>は、<size=120%>静か</size>だった。",
        60);
    ExpectGolden(world, "text_window_ruby");
}

TEST(RenderGolden, FadedCharacterOverABackground)
{
    RenderWorld world;
    Node& canvas = ReferenceCanvas("Canvas").GetNode();
    Panel("Background", canvas, {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.9f, 0.8f, 0.6f, 1.0f});
    // Crosses the lower part of the figures, from 700 to 950 in height, so that transparency shows
    // as the stripe coming through.
    Panel("Stripe", canvas, {0.0f, 700.0f, 1080.0f, 300.0f}, {0.3f, 0.5f, 0.3f, 1.0f});
    const std::shared_ptr<const Sprite> figure = FigureSprite();
    // The same figure three times: as it is, tinted, and faded to half through its group.
    Box("Left", canvas, {60.0f, 500.0f, 300.0f, 450.0f}).AddComponent<Image>().SetSprite(figure);
    Image& tinted = Box("Middle", canvas, {390.0f, 500.0f, 300.0f, 450.0f}).AddComponent<Image>();
    tinted.SetSprite(figure);
    // Grey at full alpha darkens the figure but lets nothing through, unlike the fade beside it.
    tinted.SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    Node& group = Box("Fading", canvas, {720.0f, 500.0f, 300.0f, 450.0f});
    // The alpha is set on the parent, so the picture depends on the group passing it down to the
    // image.
    group.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Node& faded = Box("Right", group, {0.0f, 0.0f, 300.0f, 450.0f});
    faded.AddComponent<Image>().SetSprite(figure);
    ExpectGolden(world, "faded_character");
}

TEST(RenderGolden, MaskedScrollListCutsCellsAtTheViewport)
{
    RenderWorld world;
    Node& canvas = ReferenceCanvas("Canvas").GetNode();
    Panel("Background", canvas, {0.0f, 0.0f, 1080.0f, 1920.0f}, {0.15f, 0.15f, 0.2f, 1.0f});
    Node& viewport = Panel("Viewport", canvas, {90.0f, 460.0f, 900.0f, 1000.0f}, {0.25f, 0.25f, 0.3f, 1.0f}).GetNode();
    viewport.AddComponent<RectMask2D>();
    // Shows the stretch from 630 to 1630 of the content's 1800 units. Cell 0 spans 1575 to 1780
    // and cell 5 spans 450 to 655, so the viewport's edges cut through both; cells 6 and 7 lie
    // wholly outside.
    Node& content = Box("Content", viewport, {0.0f, -630.0f, 900.0f, 1800.0f});
    for (int i = 0; i < 8; ++i) {
        // Runs from 0.45 to 0.94, so neighbouring cells differ and the value stays within the
        // colour range.
        const float shade = 0.45f + 0.07f * float(i);
        Node& cell = Panel("Cell" + std::to_string(i), content,
            {20.0f, 1800.0f - 225.0f * float(i + 1), 860.0f, 205.0f}, {shade, 0.5f, 1.0f - shade * 0.6f, 1.0f})
                         .GetNode();
        Label("Title", cell, {30.0f, 0.0f, 800.0f, 205.0f}, "第" + std::to_string(i + 1) + "話　はじまりの朝", 54,
            TextAnchor::MiddleLeft)
            .SetColor(Color::Black());
    }
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.SetContent(content.GetRectTransform());
    scroll.SetHorizontal(false);
    ExpectGolden(world, "masked_scroll_list");
}

} // namespace
} // namespace engine
