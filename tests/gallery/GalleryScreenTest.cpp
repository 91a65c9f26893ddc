/*
 * Plays through the gallery screen as a user would, by taps and the back key, and checks what the
 * views show, which sounds were played and where the player ends up. The save data is filled
 * before the gallery opens, and a test that changes it leaves and reopens the screen. Opening a
 * picture leads to a detail dialog, which either closes back to the gallery or moves on to the
 * story selection with the picture's story as a parameter. The last test checks the colour parser
 * alone, without a world.
 */
#include "GalleryWorld.h"

#include "gallery/GalleryPresenter.h"
#include "gallery/ImageDetailDialogPresenter.h"
#include "gallery/ProfileDialogPresenter.h"

#include "framework/ClassName.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

using TabType = GalleryModel::GalleryTabType;

class GalleryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stories 101 and 102 read: still 1 and background 4 are open, the others locked.
        auto first = std::make_shared<UserChapter>(1, 0, 0);
        first->ReadStory(101);
        auto second = std::make_shared<UserChapter>(2, 0, 0);
        second->ReadStory(102);
        world.saveData->chapters = {first, second};
        world.saveData->words = {1, 4};
        world.OpenGallery();
        // Drops the sounds made on the way to the gallery, so each test counts from an empty list.
        world.sounds->played.clear();
    }

    // Looks the page up anew on each call and throws std::bad_cast if another page is shown, so it
    // must not be used after leaving the gallery. View() depends on it in the same way.
    GalleryPresenter& Gallery() const { return dynamic_cast<GalleryPresenter&>(*world.Page()); }
    GalleryView& View() const { return dynamic_cast<GalleryView&>(*Gallery().View()); }
    // Uses the enum value as an index, so the tab views must stand in the order of the
    // enumerators.
    void ChooseTab(TabType tab) { world.Tap(View().TabViews()[size_t(tab)]->GetNode()); }
    std::vector<bool> TabsSelected() const
    {
        std::vector<bool> selected;
        for (const auto& tab : View().TabViews())
            selected.push_back(tab->Selected());
        return selected;
    }
    engine::Node& At(const std::string& path) const
    {
        engine::Node* node = world.input.Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }

    GalleryWorld world;
};

TEST_F(GalleryScreenTest, OpensOnTheProfilesWithEveryCharacter)
{
    EXPECT_EQ(TabsSelected(), (std::vector<bool> {true, false, false, false}));
    EXPECT_TRUE(View().ProfileListView().GetNode().ActiveSelf());
    EXPECT_FALSE(View().ImageListView().GetNode().ActiveSelf());
    EXPECT_FALSE(View().DictionaryView().GetNode().ActiveSelf());

    const auto& items = View().ProfileListView().ItemViews();
    ASSERT_EQ(items.size(), 4u);
    // Only 100 and 200 have a name label.
    EXPECT_TRUE(items[0]->NameLabel().GetNode().ActiveSelf());
    EXPECT_NE(items[1]->NameLabel().GetSprite(), nullptr);
    EXPECT_FALSE(items[2]->NameLabel().GetNode().ActiveSelf());
    EXPECT_FALSE(items[3]->NameLabel().GetNode().ActiveSelf());
    // From "255/200/100" in the master row: each part is divided by 255, and alpha is 1.
    EXPECT_EQ(items[1]->BgImage().GetColor(), (engine::Color {1.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f}));
    // "12,5/x/3" is no colour.
    EXPECT_EQ(items[2]->BgImage().GetColor(), engine::Color::White());
    EXPECT_NE(items[1]->CharacterView().Content().FullImage, nullptr);
}

TEST_F(GalleryScreenTest, TabsRebuildPicturesAndKeepTheProfiles)
{
    // Held to show later that the profile items are the same objects, not equal new ones.
    const auto firstItem = View().ProfileListView().ItemViews().front();
    ChooseTab(TabType::Profile);
    EXPECT_TRUE(world.sounds->played.empty()) << "the tab shown does nothing";

    ChooseTab(TabType::Still);
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2"}));
    EXPECT_EQ(TabsSelected(), (std::vector<bool> {false, true, false, false}));
    EXPECT_FALSE(View().ProfileListView().GetNode().ActiveSelf());
    // Copied on purpose, while the backgrounds below are taken by reference: these handles must
    // survive the tab change to show that the cells behind them are gone. They turn false then, so
    // they do not keep the cells alive.
    auto stills = View().ImageListView().ContentViews();
    ASSERT_EQ(stills.size(), 2u);
    EXPECT_FALSE(stills[0]->LockedCover().ActiveSelf());
    EXPECT_NE(stills[0]->Image().GetSprite(), nullptr);
    EXPECT_TRUE(stills[1]->LockedCover().ActiveSelf());
    // A locked cell tells how to open it: the chapter name with "ルート", then the sub-chapter and
    // the story on a second line.
    EXPECT_EQ(stills[1]->LockedText().GetText(), "丘ルート\n第二話 霧の港");

    ChooseTab(TabType::Background);
    EXPECT_FALSE(stills[0]) << "the still cells went with the tab";
    const auto& backgrounds = View().ImageListView().ContentViews();
    ASSERT_EQ(backgrounds.size(), 2u);
    // The port needs story 201, which is unread; the hill needs 102, which SetUp marked as read.
    EXPECT_TRUE(backgrounds[0]->LockedCover().ActiveSelf());
    EXPECT_FALSE(backgrounds[1]->LockedCover().ActiveSelf());

    ChooseTab(TabType::Profile);
    EXPECT_EQ(View().ProfileListView().ItemViews().front(), firstItem);
    EXPECT_EQ(View().ProfileListView().ItemViews().size(), 4u);
}

TEST_F(GalleryScreenTest, ALockedPictureCannotBeOpened)
{
    ChooseTab(TabType::Still);
    world.sounds->played.clear();
    // The second still belongs to the unread story 201. The tap has no effect at all: no dialog
    // and no sound.
    world.Tap(View().ImageListView().ContentViews()[1]->GetNode());
    EXPECT_EQ(world.ModalCount(), 0u);
    EXPECT_TRUE(world.sounds->played.empty());
}

TEST_F(GalleryScreenTest, WordsShowTheTouchedOne)
{
    ChooseTab(TabType::Words);
    GalleryDictionaryView& words = View().DictionaryView();
    ASSERT_EQ(words.TabViews().size(), 2u);
    // The first word is selected without a tap, so its texts are already filled in.
    EXPECT_TRUE(words.TabViews()[0]->Selected());
    EXPECT_EQ(words.Title().GetText(), "霧笛");
    EXPECT_EQ(words.Ruby().GetText(), "ー　むてき");
    EXPECT_EQ(words.Description().GetText(), "霧の日の\n笛");

    world.sounds->played.clear();
    world.Tap(words.TabViews()[1]->GetNode());
    // The second tap hits the word already selected and still sounds, unlike a tap on the current
    // main tab, which is silent.
    world.Tap(words.TabViews()[1]->GetNode());
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Ok2"}));
    EXPECT_FALSE(words.TabViews()[0]->Selected());
    EXPECT_TRUE(words.TabViews()[1]->Selected());
    EXPECT_EQ(words.Title().GetText(), "波止場");
    EXPECT_EQ(words.Ruby().GetText(), "ー　");
}

TEST_F(GalleryScreenTest, WordsWithNothingUnlockedAreEmpty)
{
    // The gallery opened by SetUp was built with words 1 and 4, so it has to be left and opened
    // again for the change to show.
    world.saveData->words.clear();
    world.Back();
    world.OpenGallery();
    ChooseTab(TabType::Words);
    GalleryDictionaryView& words = View().DictionaryView();
    EXPECT_TRUE(words.TabViews().empty());
    EXPECT_EQ(words.Title().GetText(), "");
    EXPECT_EQ(words.Ruby().GetText(), "");
    EXPECT_EQ(words.Description().GetText(), "");
}

// The button on the screen and the back key must do the same: one "Back" sound and a return to the
// title. The gallery is reopened between the two to try each from the same state.
TEST_F(GalleryScreenTest, BackReturnsToTheTitle)
{
    world.Tap(At("GalleryView/Canvas/Screen/BackButton"));
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Back"}));
    EXPECT_EQ(world.RootName(), "TitlePresenter");

    world.OpenGallery();
    world.sounds->played.clear();
    world.Back();
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Back"}));
    EXPECT_EQ(world.RootName(), "TitlePresenter");
}

// Opens the first still three times: closed by the button, closed by the back key, and then
// followed to its story. The first two must leave no parameters for the story selection, so those
// found at the end come from the third.
TEST_F(GalleryScreenTest, ImageDetailRedirectsToStorySelect)
{
    ChooseTab(TabType::Still);
    world.sounds->played.clear();
    world.Tap(View().ImageListView().ContentViews()[0]->GetNode());
    ASSERT_NE(world.Top<ImageDetailDialogPresenter>(), nullptr);
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2"}));
    EXPECT_EQ(At("ImageDetailDialogView/WindowCanvas/UnlockStoryText").GetComponent<engine::Text>()->GetText(),
        "港 第一話 出会い");
    EXPECT_NE(At("ImageDetailDialogView/WindowCanvas/Image").GetComponent<engine::Image>()->GetSprite(), nullptr);

    // Closing by button or back key leaves the gallery as it was.
    world.Tap(At("ImageDetailDialogView/WindowCanvas/CloseButton"));
    EXPECT_EQ(world.ModalCount(), 0u);
    world.Tap(View().ImageListView().ContentViews()[0]->GetNode());
    ASSERT_NE(world.Top<ImageDetailDialogPresenter>(), nullptr);
    world.Back();
    EXPECT_EQ(world.ModalCount(), 0u);
    ASSERT_NE(std::dynamic_pointer_cast<GalleryPresenter>(world.Page()), nullptr);
    // Both ways of closing play "Back", each after the "Ok2" of opening.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back", "Ok2", "Back"}));
    EXPECT_FALSE(GalleryWorld::StorySelectParameters());

    world.sounds->played.clear();
    world.Tap(View().ImageListView().ContentViews()[0]->GetNode());
    world.Tap(At("ImageDetailDialogView/WindowCanvas/StoryButton"));
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Ok1"}));
    EXPECT_EQ(world.ModalCount(), 0u);
    // Following the story closes the dialog and also replaces the root; the story selection is a
    // page within the new one.
    EXPECT_EQ(world.RootName(), "CommonRootPresenter");
    ASSERT_TRUE(GalleryWorld::StorySelectParameters());
    // Still 1 belongs to story 101. The cast needs the exact stored type and throws
    // std::bad_any_cast for any other integer type.
    EXPECT_EQ(std::any_cast<int32_t>(GalleryWorld::StorySelectParameters()->at("FocusStoryId")), 101);
    EXPECT_EQ(SimpleClassName(typeid(*world.Page())), "StorySelectPresenter");
}

// A colour needs exactly three parts separated by slashes, each a complete number with a point as
// decimal sign; 127.5 becomes 0.5. Anything else gives white as a whole, not just for the bad
// part: a comma, a trailing space, a wrong number of parts, "nan", an empty text or no value.
TEST(GalleryProfileListItemViewTest, ParseRgb)
{
    struct Case {
        std::optional<std::string> rgb;
        engine::Color expected;
    };
    const engine::Color white = engine::Color::White();
    const std::vector<Case> cases {
        {"255/255/255", white},
        {"0/51/255", {0.0f, 51.0f / 255.0f, 1.0f, 1.0f}},
        {"127.5/0/0", {0.5f, 0.0f, 0.0f, 1.0f}},
        {"12,5/0/0", white},
        {"255/255", white},
        {"1/2/3/4", white},
        {"a/b/c", white},
        {"1 /2/3", white},
        {"nan/0/0", white},
        {"", white},
        {std::nullopt, white},
    };
    for (const Case& c : cases) {
        // Adds the input text to a failure message, since all cases share one assertion.
        SCOPED_TRACE(c.rgb.value_or("(none)"));
        EXPECT_EQ(GalleryProfileListItemView::ParseRgb(c.rgb), c.expected);
    }
}

} // namespace
} // namespace ostrel::testing
