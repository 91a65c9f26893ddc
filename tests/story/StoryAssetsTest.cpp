#include "StageWorld.h"

#include "story/StillView.h"
#include "story/TimelineView.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::StageWorld;

// The stage's nodes with a graphic, back to front: by their root canvas's sort order (one
// camera draws them all), then by hierarchy.
std::vector<std::string> DrawOrder(engine::Node& root)
{
    struct Entry {
        int sortOrder;
        size_t index;
        std::string name;
    };
    std::vector<Entry> entries;
    size_t index = 0;
    for (engine::Graphic* graphic : root.GetComponentsInChildren<engine::Graphic>(true))
        entries.push_back({graphic->GetCanvas()->RootCanvas().SortOrder(), index++, graphic->GetNode().GetPath()});
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.sortOrder < b.sortOrder; });
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

size_t Position(const std::vector<std::string>& order, const std::string& suffix)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].size() >= suffix.size()
            && order[i].compare(order[i].size() - suffix.size(), suffix.size(), suffix) == 0)
            return i;
    ADD_FAILURE() << "nothing drawn at " << suffix;
    return order.size();
}

TEST(StageTemplateTest, LayersAreDrawnFromThePictureUpToTheCoverWithUI)
{
    StageWorld world;
    const std::vector<std::string> order = DrawOrder(world.Stage().GetNode());
    const std::vector<std::string> layers = {"Field/Background", "Characters/Left/Body/Full",
        "Characters/Center/Body/Full", "Characters/Right/Body/Full", "StageCanvas/TapScreen", "StageCanvas/Still",
        "Timeline/TapScreen", "StageCanvas/Flash", "StageCanvas/FadeWithoutUI", "StageCanvas/Blind",
        "UICanvas/LeftTopNotice/Text", "UICanvas/PlaceDisplay/Place", "TextWindow/BackgroundGroup/Descriptive",
        "TextWindow/Text", "CoverCanvas/FadeWithUI"};
    for (size_t i = 1; i < layers.size(); ++i)
        EXPECT_LT(Position(order, layers[i - 1]), Position(order, layers[i]))
            << layers[i - 1] << " under " << layers[i];
}

TEST(StageTemplateTest, CoversTakeNoInputAndTheTapAreaStaysHittableWithTheUIHidden)
{
    StageWorld world;
    int taps = 0;
    auto subscription = world.Stage().TapScreenEvent().Subscribe([&taps] { ++taps; });
    // Everything that covers the stage up at once.
    for (FadeView* cover : {world.Stage().FadeWithUIView(), world.Stage().FadeWithoutUIView()})
        cover->CanvasGroup()->SetAlpha(1.0f);
    world.Stage().Flash()->CanvasGroup()->SetAlpha(1.0f);
    world.stage.blind->SetActive(true);
    world.Stage().Text()->TextBackgroundDescriptive()->SetActive(true);
    world.Tap();
    world.Frame();
    EXPECT_EQ(taps, 1);
    world.stage.uiRootCanvas->SetEnabled(false);
    world.Tap();
    world.Frame();
    EXPECT_EQ(taps, 2);
    subscription->Dispose();
}

TEST(StageTemplateTest, TheStillAndTheTimelinesTapScreenTakeTapsWhenAsked)
{
    StageWorld world;
    world.stage.stillView->Show(std::make_shared<engine::RenderTexture>(4, 4));
    // Not catching touches, the still lets them through to the stage.
    world.stage.stillView->SetActiveRaycastTarget(false);
    world.Tap();
    world.Frame();
    world.stage.stillView->SetActiveRaycastTarget(true);
    int clicks = 0;
    auto subscription = world.stage.stillView->ClickEvent().Subscribe([&clicks] { ++clicks; });
    world.input.Tap("StoryPlayDialogView/StoryPlayView/StageCanvas/Still");
    world.Frame();
    EXPECT_EQ(clicks, 1);
    subscription->Dispose();
    world.stage.stillView->Hide();

    auto wait = world.stage.timelineView->WaitForTap();
    world.input.Tap("StoryPlayDialogView/StoryPlayView/StageCanvas/Timeline/TapScreen");
    world.Frame();
    EXPECT_TRUE(wait.IsCompleted());
}

TEST(StageTemplateTest, LaidOutOnTheReferenceScreen)
{
    StageWorld world;
    world.Frame();
    engine::Node& stage = world.Stage().GetNode();
    for (const char* canvas : {"StageCanvas", "UICanvas", "CoverCanvas"}) {
        const engine::Rect rect = stage.Find(canvas)->GetRectTransform()->WorldRect();
        EXPECT_FLOAT_EQ(rect.width, 1080.0f) << canvas;
        EXPECT_FLOAT_EQ(rect.height, 1920.0f) << canvas;
    }
    const engine::Rect window = stage.Find("UICanvas/TextWindow")->GetRectTransform()->WorldRect();
    EXPECT_GE(window.x, 0.0f);
    EXPECT_LE(window.x + window.width, 1080.0f);
    EXPECT_LT(window.y + window.height, 960.0f) << "the window sits in the lower half";
    const engine::Rect cover = stage.Find("CoverCanvas/FadeWithUI")->GetRectTransform()->WorldRect();
    EXPECT_FLOAT_EQ(cover.width, 1080.0f);
    EXPECT_FLOAT_EQ(cover.height, 1920.0f);
}

TEST(StageTemplateTest, EveryParticleTemplateMakesAParticleSystem)
{
    StageWorld world;
    for (const char* address :
        {"Effects/Particle_Sakura", "Effects/Particle_Snow", "Effects/Particle_Rain", "Effects/Particle_Sparkle"}) {
        Paragraph paragraph;
        world.assetMap->RequireAsset(engine::AssetKind::Template, address);
        world.Prepare(paragraph);
        auto prefab = world.assetMap->GetAsset<engine::GameObjectTemplate>(address);
        ASSERT_TRUE(prefab) << address;
        engine::Node& instance = prefab->Instantiate();
        EXPECT_NE(instance.GetComponent<engine::ParticleSystem>(), nullptr) << address;
        engine::Destroy(instance);
    }
}

} // namespace
} // namespace ostrel
