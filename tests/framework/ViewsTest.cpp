/*
 * Checks how views are created from prefabs and scenes, how the common root switches pages, how
 * the safe area and the invisible graphic behave, and what a root presenter does by default. The
 * fixture registers two small templates, one with a view component and one without. Gated views
 * return tasks that the test completes by hand, so the order of animation steps can be checked
 * without running frames. Await runs the world's frames until a task has its result.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"
#include "framework/CommonRootView.h"
#include "framework/DialogPresenter.h"
#include "framework/InvisibleGraphic.h"
#include "framework/RootPresenter.h"
#include "framework/SafeArea.h"
#include "framework/TemplateBuilding.h"

#include "engine/assets/AssetLoadException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/ui/PointerDownTrigger.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::Await;
using testing::FrameworkWorld;

class ThingView final : public View {
public:
    static constexpr std::string_view PrefabPath = "Test/Thing";
};
// Its address leads to a template that adds no component, so the object is built but the view is
// not found on it.
class NoViewHere final : public View {
public:
    static constexpr std::string_view PrefabPath = "Test/Plain";
};
// Has neither a prefab path nor a scene name, for the cases where there is nothing to load from.
class Nameless final : public View { };

// A view whose appearing and disappearing end when the test says so.
class GatedView final : public View {
public:
    engine::Task<void> AppearAsync() override { return Record("appear"); }
    engine::Task<void> DisappearAsync() override { return Record("disappear"); }

    // The gate is created on first use, so it can be opened before or after the step is asked for.
    // Once opened it stays open, and later steps of the same name complete at once.
    engine::Task<void> Record(const std::string& what)
    {
        calls.push_back(what);
        return gates[what].Task();
    }
    void Open(const std::string& what) { gates[what].TrySetResult(); }

    std::vector<std::string> calls;
    std::map<std::string, engine::TaskCompletionSource<void>> gates;
};

class Views : public ::testing::Test {
protected:
    Views()
    {
        world.templates->Register("Test/Thing", [](engine::Node& root) { root.AddComponent<ThingView>(); });
        world.templates->Register("Test/Plain", [](engine::Node&) {});
    }
    // Looks at root nodes of the loaded scenes by exact name. The comparison gives 0 or 1, which
    // is added up.
    size_t Count(const std::string& rootName)
    {
        size_t count = 0;
        for (const auto& scene : world.loop.Service<engine::SceneRegistry>().LoadedScenes())
            for (engine::Node* root : scene->RootNodes())
                count += root->Name() == rootName;
        return count;
    }

    FrameworkWorld world;
};

TEST_F(Views, ManyInstancesAreBuiltOnlyAsTheyAreWalked)
{
    // The awaited result is a recipe rather than three objects: the template is ready, but
    // instances are made by the iterator.
    LazyViewInstances<ThingView> three = Await(world, View::InstantiateManyWithPrefabAsync<ThingView>(3));
    EXPECT_EQ(Count("Thing"), 0u);
    // The instances are not kept between walks, so two walks over three elements build six
    // objects. Code that needs the same views twice has to store the pointers from one walk.
    for (int walk = 0; walk < 2; ++walk)
        for (ThingView* view : three)
            EXPECT_TRUE(view);
    EXPECT_EQ(Count("Thing"), 6u);
    EXPECT_TRUE(*three.begin());
    EXPECT_EQ(Count("Thing"), 7u) << "taking the first element builds one";
    LazyViewInstances<ThingView> none = Await(world, View::InstantiateManyWithPrefabAsync<ThingView>(0));
    EXPECT_EQ(none.begin(), none.end());
}

TEST_F(Views, ATemplateWithoutTheViewYieldsNoneAndKeepsItsObject)
{
    EXPECT_EQ(Await(world, View::InstantiateWithPrefabAsync<NoViewHere>()), nullptr);
    EXPECT_EQ(Count("Plain"), 1u);
    // Completion is awaited by hand so that the exception is thrown by GetResult, inside the
    // EXPECT_THROW.
    engine::Task<Nameless*> nameless = View::InstantiateWithPrefabAsync<Nameless>();
    world.FramesUntil([&] { return nameless.IsCompleted(); });
    EXPECT_THROW(nameless.GetResult(), engine::AssetLoadException) << "a class without a template address";
}

TEST_F(Views, ARootSceneLoadedAgainYieldsTheViewOfTheNewCopy)
{
    CommonRootView* first = Await(world, RootView::InstantiateWithSceneAsync<CommonRootView>());
    ASSERT_TRUE(first);
    // Two copies of the same scene are loaded now, so a search by type alone could return the
    // first copy's view. The active scene must be the new one too.
    CommonRootView* second = Await(world, RootView::InstantiateWithSceneAsync<CommonRootView>());
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(world.loop.Service<engine::SceneManager>().ActiveScene(), &second->Scene());
    EXPECT_EQ(Await(world, RootView::InstantiateWithSceneAsync<Nameless>()), nullptr) << "no scene name, no scene";
}

// No frames are run here. Opening a gate resumes the waiting switch inside that call, so the
// effects can be checked on the next line.
TEST_F(Views, SwitchingPagesAnimatesBothAndHidesTheOldOneAfterwards)
{
    CommonRootView* root = Await(world, RootView::InstantiateWithSceneAsync<CommonRootView>());
    GatedView& one = engine::Node::CreateRect("One").AddComponent<GatedView>();
    GatedView& two = engine::Node::CreateRect("Two").AddComponent<GatedView>();
    engine::Task<void> first = root->SwitchPageAsync(&one);
    EXPECT_EQ(one.calls, (std::vector<std::string> {"appear"}));
    one.Open("appear");
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_EQ(root->CurrentView(), &one);

    engine::Task<void> second = root->SwitchPageAsync(&two);
    EXPECT_EQ(two.calls, (std::vector<std::string> {"appear"}));
    EXPECT_EQ(one.calls, (std::vector<std::string> {"appear", "disappear"})) << "side by side";
    // The new page has finished but the old one is still animating, so the switch has to wait for
    // the second gate before it hides anything.
    two.Open("appear");
    EXPECT_TRUE(one.GetNode().ActiveSelf()) << "the old page stays until both are done";
    one.Open("disappear");
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_FALSE(one.GetNode().ActiveSelf());
    EXPECT_EQ(root->CurrentView(), &two);
}

// Names a presenter, but one for a root screen, so it cannot serve as a page of the common root.
class NamesATitle final : public CommonNavigatedView {
public:
    std::optional<PresenterType> CommonNavigatedPresenterAttribute() const override
    {
        return PresenterType::Of<TitlePresenter>();
    }
};

TEST_F(Views, TheInitialPageViewIsTheFirstActiveOneNamingAPagePresenter)
{
    CommonRootView* root = Await(world, RootView::InstantiateWithSceneAsync<CommonRootView>());
    engine::Node& pages = engine::Node::CreateIn(root->Scene(), "Pages", engine::TransformKind::Rect);
    // Three candidates fail for different reasons: one is inactive, one names no presenter and one
    // names a presenter that is not a page. The gallery added afterwards is the only one that
    // qualifies, although it comes last.
    engine::Node::CreateRect("Inactive", &pages).AddComponent<StorySelectView>().GetNode().SetActive(false);
    engine::Node::CreateRect("NoAttribute", &pages).AddComponent<CommonNavigatedView>();
    engine::Node::CreateRect("NotAPage", &pages).AddComponent<NamesATitle>();
    CommonNavigatedView* found = nullptr;
    std::optional<PresenterType> type;
    EXPECT_FALSE(root->FindInitialPageView(found, type));
    EXPECT_FALSE(found);
    GalleryView& gallery = engine::Node::CreateRect("Gallery", &pages).AddComponent<GalleryView>();
    EXPECT_TRUE(root->FindInitialPageView(found, type));
    EXPECT_EQ(found, &gallery);
    EXPECT_EQ(type, PresenterType::Of<GalleryPresenter>());
}

// One combination of flags with the anchored position and size delta expected for it.
struct SafeAreaCase {
    const char* name;
    bool vertical;
    bool horizontal;
    engine::Vector2 position;
    engine::Vector2 sizeDelta;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const SafeAreaCase& safeArea, std::ostream* out)
{
    *out << safeArea.name;
}

class SafeAreaFit : public Views, public ::testing::WithParamInterface<SafeAreaCase> { };

TEST_P(SafeAreaFit, FitsTheFlaggedAxesToTheSafeArea)
{
    engine::Screen& screen = world.loop.Service<engine::Screen>();
    screen.SetSize(1080, 2400);
    // The area starts at (40, 80) and is 1000 x 2200 on a 1080 x 2400 screen, which leaves 40 on
    // both sides, 80 below and 120 above. With stretched anchors the size delta is 1000 - 1080 =
    // -80 and 2200 - 2400 = -200. The centre moves by (40 - 40) / 2 = 0 across and (80 - 120) / 2
    // = -20 upwards. An axis whose flag is off keeps 0 for both.
    screen.SetSafeArea({40.0f, 80.0f, 1000.0f, 2200.0f});
    const SafeAreaCase& fit = GetParam();
    engine::Node& node = engine::Node::CreateRect("Safe");
    node.AddComponent<SafeArea>(fit.vertical, fit.horizontal);
    engine::RectTransform& rect = *node.GetRectTransform();
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2 {0.0f, 0.0f}));
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2 {1.0f, 1.0f}));
    EXPECT_EQ(rect.AnchoredPosition(), fit.position);
    EXPECT_EQ(rect.SizeDelta(), fit.sizeDelta);
}

INSTANTIATE_TEST_SUITE_P(Flags, SafeAreaFit,
    ::testing::Values(SafeAreaCase {"Neither", false, false, {0.0f, 0.0f}, {0.0f, 0.0f}},
        SafeAreaCase {"Vertical", true, false, {0.0f, -20.0f}, {0.0f, -200.0f}},
        SafeAreaCase {"Horizontal", false, true, {0.0f, 0.0f}, {-80.0f, 0.0f}},
        SafeAreaCase {"Both", true, true, {0.0f, -20.0f}, {-80.0f, -200.0f}}),
    [](const ::testing::TestParamInfo<SafeAreaCase>& info) { return std::string(info.param.name); });

// The component refits on a change of orientation, not on a change of area. The new area is
// therefore ignored for one frame and picked up when the orientation changes: 1720 is 200 less
// than the screen's height, hence -200.
TEST_F(Views, TheSafeAreaRefitsWhenTheOrientationChanges)
{
    engine::Screen& screen = world.loop.Service<engine::Screen>();
    engine::Node& node = engine::Node::CreateRect("Safe");
    node.AddComponent<SafeArea>(true, false);
    EXPECT_EQ(node.GetRectTransform()->SizeDelta(), (engine::Vector2 {0.0f, 0.0f}));
    screen.SetSafeArea({0.0f, 100.0f, 1080.0f, 1720.0f});
    world.Frame();
    EXPECT_EQ(node.GetRectTransform()->SizeDelta(), (engine::Vector2 {0.0f, 0.0f})) << "a change of area alone";
    screen.SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
    world.Frame();
    EXPECT_EQ(node.GetRectTransform()->SizeDelta(), (engine::Vector2 {0.0f, -200.0f}));
}

TEST_F(Views, AnInvisibleGraphicTakesTouches)
{
    engine::Canvas& canvas = build::Canvas("Overlay", engine::Node::CreateRect("Holder"), nullptr);
    engine::Node& target = build::Box("Target", canvas.GetNode(), {0.0f, 0.0f, 300.0f, 300.0f});
    auto& graphic = target.AddComponent<InvisibleGraphic>();
    auto& trigger = target.AddComponent<engine::PointerDownTrigger>();
    int touches = 0;
    // The subscription is held in a variable so that it lasts until after the tap.
    auto subscription = trigger.OnPointerDownAsObservable().Subscribe([&] { ++touches; });
    EXPECT_EQ(graphic.Alpha(), 0.0f);
    // The tap lands inside the 300 x 300 box. It reaches the trigger although the graphic has an
    // alpha of 0 and draws nothing.
    world.input.TapAt({150.0f, 150.0f});
    world.Frame();
    EXPECT_EQ(touches, 1);
}

// A root screen whose root view is given, not loaded.
class GivenViewPresenter final : public RootPresenter {
public:
    using RootPresenter::LoadAsync;
    // Declaring this overload would hide the base's LoadAsync that takes a view, which the
    // using-declaration above keeps callable.
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        return engine::Task<TransitionResult>::FromResult(TransitionResult::Ok());
    }
    template <class F> void Tap(F function) { ExecuteTask(std::move(function)); }
    // Opens the inherited view creation to the test, with TitleView naming the scene to load.
    engine::Task<TitleView*> Instantiate() { return InstantiateViewAsync<TitleView>(); }
};

class GatedRootView final : public RootView {
public:
    engine::Task<void> AppearAsync() override { return gate.Task(); }
    engine::TaskCompletionSource<void> gate;
};

// A presenter without a view has nothing to animate, so its appear and disappear steps complete at
// once, and by default it agrees to close.
TEST_F(Views, ARootPresentersBaseBehaviour)
{
    auto presenter = std::make_shared<GivenViewPresenter>();
    EXPECT_TRUE(presenter->AppearAsync().IsCompleted()) << "no view: at once";
    EXPECT_TRUE(presenter->DisappearAsync().IsCompleted());
    engine::Task<bool> askClose = presenter->AskCloseAsync();
    EXPECT_TRUE(askClose.IsCompleted() && askClose.GetResult());
    EXPECT_FALSE(presenter->RefuseHistory());
    EXPECT_FALSE(presenter->DefaultPreviousLocator().Name);

    TitleView* first = Await(world, presenter->Instantiate());
    // The second request returns the view already created instead of loading the scene again,
    // which the scene count below confirms.
    TitleView* second = Await(world, presenter->Instantiate());
    EXPECT_EQ(first, second);
    int titleScenes = 0;
    for (const auto& scene : world.loop.Service<engine::SceneRegistry>().LoadedScenes())
        titleScenes += scene->Name() == "TitleScene";
    EXPECT_EQ(titleScenes, 1) << "the scene is loaded once";

    // While the view's appear step runs, the presenter drops UI events.
    auto gatedPresenter = std::make_shared<GivenViewPresenter>();
    GatedRootView& gated = engine::Node::CreateRect("Gated").AddComponent<GatedRootView>();
    Await(world, gatedPresenter->LoadAsync(gated, std::nullopt));
    // The gate holds the view's appear step open, so the presenter is in the middle of appearing
    // when the first tap comes.
    engine::Task<void> appear = gatedPresenter->AppearAsync();
    int taps = 0;
    gatedPresenter->Tap([&] { ++taps; });
    gated.gate.TrySetResult();
    EXPECT_TRUE(appear.IsCompleted());
    // The first tap was dropped and not queued: opening the gate does not run it later, so just
    // this one is counted.
    gatedPresenter->Tap([&] { ++taps; });
    EXPECT_EQ(taps, 1);
}

// An open dialog freezes the screen below it. The same button is tapped during and after the
// dialog, and the second tap shows that the first reached a working button and was refused because
// of the freeze.
TEST_F(Views, TheBackButtonOfAFrozenRootScreenStartsNothing)
{
    world.StartOnTitle();
    ASSERT_TRUE(Await(world,
        world.App()->SwitchPresenterAsync(
            CommonRootPresenter::GetLocator<StorySelectPresenter>(), RootTransitionType::Default, false)));
    engine::Task<LocatorParameters> dialog = DialogPresenter::ShowModalAsync<CodeDialogPresenter>();
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    world.input.Tap("CommonRootView/Canvas/BackButton");
    // Thirty frames give a wrongly started switch time to show before the screen is checked.
    world.Frames(30);
    EXPECT_EQ(world.CurrentScreen(), "CommonRootPresenter");
    CodeDialogPresenter::Last().lock()->close.OnNext(engine::Unit {});
    world.FramesUntil([&] { return dialog.IsCompleted(); });
    world.input.Tap("CommonRootView/Canvas/BackButton");
    world.FramesUntil([&] { return world.CurrentScreen() == "TitlePresenter"; });
}

} // namespace
} // namespace ostrel
