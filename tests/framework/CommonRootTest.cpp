#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"
#include "framework/DictionaryExtension.h"

#include "engine/serial/Any.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using engine::serial::Any;
using testing::Await;
using testing::FrameworkWorld;

class CommonRoot : public ::testing::Test {
protected:
    CommonRoot() { world.StartOnTitle(); }

    // Runs frames until the switch has ended and returns its success. With false as the last
    // argument the screen being left stays in the application's history, so the first switch
    // leaves one entry, the title.
    bool Switch(const PresenterLocator& locator)
    {
        return Await(world, world.App()->SwitchPresenterAsync(locator, RootTransitionType::Default, false));
    }
    // The cast gives null while another kind of screen is current, so tests dereference the result
    // only after a switch to the common root has succeeded.
    std::shared_ptr<CommonRootPresenter> Root() const
    {
        return std::dynamic_pointer_cast<CommonRootPresenter>(world.App()->CurrentPresenter());
    }
    std::string Page() const
    {
        std::shared_ptr<CommonRootPresenter> root = Root();
        // Answering "none" instead of failing lets Page() be polled from a FramesUntil condition
        // while screens are being replaced.
        if (!root || !root->CurrentPage())
            return "none";
        // typeid reports the dynamic type only for a reference to the object; applied to the
        // pointer it would name the pointer type.
        const CommonNavigatedPresenter& page = *root->CurrentPage();
        return SimpleClassName(typeid(page));
    }
    std::vector<std::string> PageHistory() const
    {
        std::vector<std::string> names;
        // Needs the common root to be the current screen and a name in each recorded locator, as
        // neither is checked here.
        for (const auto& locator : *Root()->History())
            names.push_back(*locator.Name);
        return names;
    }

    FrameworkWorld world;
};

TEST_F(CommonRoot, ItsLocatorNamesTheFirstPage)
{
    PresenterLocator locator = CommonRootPresenter::GetLocator<GalleryPresenter>();
    EXPECT_EQ(locator.Name, "CommonRootPresenter");
    // The first page travels as a type-erased parameter of the root's locator, so it has to be
    // converted back before its name can be read.
    auto page
        = PresenterLocator::TryConvert(locator.Parameters->at(CommonRootPresenter::ParameterKey::InitPageLocator));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Name, "GalleryPresenter");
    ASSERT_TRUE(Switch(locator));
    EXPECT_EQ(Page(), "GalleryPresenter");
    EXPECT_EQ(Root()->CurrentPage()->FrozenCount(), 0);
}

TEST_F(CommonRoot, OpensOnAPageNamedInTheWireForm)
{
    // The page is given as a plain map with a name and parameters instead of a PresenterLocator,
    // so the root has to build the locator itself.
    Any pageMap(Any::Map {{"name", "StorySelectPresenter"}, {"parameters", Any(Any::Map {{"FocusStoryId", 12}})}});
    ParameterMap parameters {{CommonRootPresenter::ParameterKey::InitPageLocator, std::any(pageMap)}};
    ASSERT_TRUE(Switch(PresenterLocator::OfType<CommonRootPresenter>(parameters)));
    auto page = std::dynamic_pointer_cast<StorySelectPresenter>(Root()->CurrentPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->loadedWith);
    // The 12 went in as an Any inside a nested map and must still be readable as an int32_t once
    // it reaches the page.
    EXPECT_EQ(DictionaryExtension::TryGetValue<int32_t>(*page->loadedWith, "FocusStoryId"), 12);
}

TEST_F(CommonRoot, WithoutAFirstPageTheLoadFails)
{
    // The page is left out in two ways: a locator made without parameters, and one with nullopt in
    // their place. Both must end in the same dialog.
    for (const PresenterLocator& locator : {PresenterLocator::OfType<CommonRootPresenter>(),
             PresenterLocator(
                 PresenterType::Of<CommonRootPresenter>(), std::string("CommonRootPresenter"), std::nullopt)}) {
        // The task is kept rather than awaited here, because it cannot end until the dialog has
        // been answered.
        engine::Task<bool> task = world.App()->SwitchPresenterAsync(locator, RootTransitionType::Default, false);
        world.FramesUntil([&] { return world.input.Find("MessageDialogView/WindowCanvas/Window/Body") != nullptr; });
        world.Frames(15);
        EXPECT_EQ(
            world.input.Find("MessageDialogView/WindowCanvas/Window/Body")->GetComponent<engine::Text>()->GetText(),
            "エラーが発生しました\nリトライしますか？");
        // Back declines the retry: the switch then ends with false and the title stays the current
        // screen.
        world.input.PressBack();
        EXPECT_FALSE(Await(world, std::move(task)));
        EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
        world.Frame();
    }
}

TEST_F(CommonRoot, PagesNavigateAndGoBackThroughTheirOwnHistory)
{
    ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>()));
    auto root = Root();
    EXPECT_TRUE(Await(world, root->NavigateAsync(PresenterLocator::OfType<PlainPagePresenter>(), false)));
    EXPECT_EQ(Page(), "PlainPagePresenter");
    // The history holds the pages that were left, not the one on show, so one navigation gives one
    // entry.
    EXPECT_EQ(PageHistory(), (std::vector<std::string> {"StorySelectPresenter"}));
    EXPECT_EQ(root->CurrentPage()->FrozenCount(), 0) << "the new page takes input once the cover has gone";
    EXPECT_EQ(StandInScreens::Log().Count("StorySelectPresenter.Dispose"), 1) << "the old page went";

    // The plain page keeps the base OnBack: the back key goes back one page.
    world.input.PressBack();
    world.FramesUntil([&] { return Page() == "StorySelectPresenter"; });
    EXPECT_TRUE(PageHistory().empty());
    // The page name can change before the navigation has fully ended, so a few frames pass before
    // the next key press.
    world.Frames(3);

    // Story select switches to the title on back.
    world.input.PressBack();
    world.FramesUntil([&] { return world.CurrentScreen() == "TitlePresenter"; });
}

TEST_F(CommonRoot, NavigatingWithClearEmptiesBothHistories)
{
    ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>()));
    EXPECT_EQ(world.App()->TransitionHistory().size(), 1u);
    // Passing true drops the page just left as well as the title that the switch had recorded, so
    // there is nothing to go back to at either level.
    EXPECT_TRUE(Await(world, Root()->NavigateAsync(PresenterLocator::OfType<PlainPagePresenter>(), true)));
    EXPECT_TRUE(PageHistory().empty());
    EXPECT_TRUE(world.App()->TransitionHistory().empty());
}

TEST_F(CommonRoot, BackWithAnEmptyPageHistoryGoesBackThroughTheApplication)
{
    ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<PlainPagePresenter>()));
    // The root has no page to return to, so it hands the step to the application, whose single
    // entry, the title, is used up.
    EXPECT_TRUE(Await(world, Root()->BackAsync()));
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
    EXPECT_TRUE(world.App()->TransitionHistory().empty());
}

TEST_F(CommonRoot, AFailedBackKeepsItsTargetForTheNextTry)
{
    ASSERT_TRUE(Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>()));
    EXPECT_TRUE(Await(world, Root()->NavigateAsync(PresenterLocator::OfType<PlainPagePresenter>(), false)));
    // Set only now, so that the first load of story select succeeds and the one made by going back
    // fails.
    StandInScreens::Knobs().storySelectLoadFailures = 1;
    engine::Task<bool> back = Root()->BackAsync();
    world.FramesUntil([&] { return world.input.Find("MessageDialogView") != nullptr; });
    world.Frames(15);
    world.input.PressBack();
    EXPECT_FALSE(Await(world, std::move(back)));
    // The entry is still in the history after the failure and the plain page is still shown, so
    // the same call can simply be repeated.
    EXPECT_EQ(Page(), "PlainPagePresenter");
    EXPECT_EQ(PageHistory(), (std::vector<std::string> {"StorySelectPresenter"}));
    EXPECT_TRUE(Await(world, Root()->BackAsync())) << "the next back tries it again";
    EXPECT_EQ(Page(), "StorySelectPresenter");
}

TEST_F(CommonRoot, LeavingAndComingBackContinuesTheSamePageHistory)
{
    ASSERT_TRUE(
        Switch(CommonRootPresenter::GetLocator<StorySelectPresenter>(ParameterMap {{"FocusStoryId", std::any(3)}})));
    EXPECT_TRUE(Await(world, Root()->NavigateAsync(PresenterLocator::OfType<PlainPagePresenter>(), false)));
    // Holding the shared pointer allows a comparison by identity later; an equal copy of the
    // history would not pass.
    std::shared_ptr<CommonRootPresenter::PageHistory> history = Root()->History();
    PresenterLocator recorded = Root()->CurrentLocator();
    EXPECT_EQ(recorded.Name, "CommonRootPresenter");
    ASSERT_TRUE(Switch(PresenterLocator::OfType<TitlePresenter>()));
    // Going back builds the common root again from its recorded locator, on the page that was
    // showing when it was left. The page before that is still one step back.
    ASSERT_TRUE(Await(world, world.App()->BackAsync()));
    EXPECT_EQ(Root()->History(), history) << "the very same stack object";
    EXPECT_EQ(Page(), "PlainPagePresenter");
    EXPECT_TRUE(Await(world, Root()->BackAsync()));
    auto page = std::dynamic_pointer_cast<StorySelectPresenter>(Root()->CurrentPage());
    ASSERT_TRUE(page);
    // The parameters are present but empty: FocusStoryId 3 was meant for the first visit and is
    // not replayed from the history.
    EXPECT_TRUE(page->loadedWith && page->loadedWith->empty()) << "loaded afresh, without its old parameters";
}

} // namespace
} // namespace ostrel
