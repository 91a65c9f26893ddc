/*
 * Drives the profile dialog through real taps in a running GalleryWorld and reads the results from
 * its view. SetUp writes the save data and opens the gallery; a test then opens a profile by its
 * place in the list, taps parts of it and compares texts, active nodes, picture addresses and
 * recorded sounds. Open clears the sounds, so a test sees just those made after the dialog
 * appeared. List items 0 to 3 are the heroine and characters 200, 300 and 400.
 */
#include "GalleryWorld.h"

#include "gallery/GalleryPresenter.h"
#include "gallery/ProfileCommentDialogPresenter.h"
#include "gallery/ProfileDialogPresenter.h"

#include "framework/MessageDialogPresenter.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

// The profile opened from the gallery's profile list.
class ProfileDialogTest : public ::testing::Test {
protected:
    // The save data is filled before the gallery opens, so its screens find it complete. A fatal
    // failure inside OpenGallery also counts for SetUp, and GoogleTest then skips the test body.
    void SetUp() override
    {
        world.saveData->kanjiSei = "岬";
        world.saveData->kanjiMei = "渚";
        world.saveData->kanaSei = "みさき";
        world.saveData->kanaMei = "なぎさ";
        // Chapter 1 (character 200's route) with story 201 read elsewhere and a full happy sum.
        auto route = std::make_shared<UserChapter>(1, 100, 0);
        auto other = std::make_shared<UserChapter>(2, 0, 0);
        other->ReadStory(201);
        world.saveData->chapters = {route, other};
        world.OpenGallery();
    }

    // Needs the gallery to be the current page; on another page the reference cast throws
    // std::bad_cast.
    GalleryView& Gallery() const
    {
        return dynamic_cast<GalleryView&>(*dynamic_cast<GalleryPresenter&>(*world.Page()).View());
    }
    // The local shared pointer ends with this call, so the returned reference is good only while
    // the application still holds the dialog. Do not use it after the profile has been closed.
    ProfileDialogPresenter& Open(size_t item)
    {
        world.Tap(Gallery().ProfileListView().ItemViews()[item]->GetNode());
        auto profile = world.Top<ProfileDialogPresenter>();
        EXPECT_NE(profile, nullptr);
        world.sounds->played.clear();
        return *profile;
    }
    static std::string TextOf(const engine::Text* text) { return text->GetText(); }
    // The picture set shown, by the full picture's address.
    static std::string Shown(const ProfileDialogPresenter& profile)
    {
        const auto& full = profile.View()->CharacterView().Content().FullImage;
        // The dash turns a missing picture into a plain string mismatch in the comparison.
        return full ? full->Address() : "-";
    }

    GalleryWorld world;
};

TEST_F(ProfileDialogTest, ShowsACharactersFieldsWithThePlayersName)
{
    ProfileDialogPresenter& profile = Open(1);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    EXPECT_TRUE(parts.normalLeftRoot->ActiveSelf());
    EXPECT_FALSE(parts.akariLeftRoot->ActiveSelf());
    EXPECT_EQ(TextOf(parts.ruby), "みなと みなと");
    EXPECT_EQ(TextOf(parts.name), "港 湊");
    // The hobby and the like carry the player's given name from the save data, and the like also
    // shows a line break.
    EXPECT_EQ(TextOf(parts.hobby), "渚と散歩");
    EXPECT_EQ(TextOf(parts.like), "渚の歌\n海");
    // Story 102 unread: the first career and its lock.
    EXPECT_EQ(TextOf(parts.career), "会社員");
    EXPECT_TRUE(parts.careerChangeLockedButton->GetNode().ActiveSelf());
    EXPECT_EQ(TextOf(parts.playerIntroductionLabel), "渚への一言");
    EXPECT_EQ(TextOf(parts.characterIntroductionLabel), "湊への一言");
    // Two of each kind, in slots of four.
    std::vector<bool> shown;
    // Slots without an introduction are hidden, so two introductions in four slots give true,
    // true, false, false.
    for (auto* slot : parts.playerIntroductionIconViews)
        shown.push_back(slot->GetNode().ActiveSelf());
    EXPECT_EQ(shown, (std::vector<bool> {true, true, false, false}));
    EXPECT_TRUE(parts.playerIntroductionIconViews[0]->Opened().ActiveSelf());
    EXPECT_EQ(parts.playerIntroductionIconViews[0]->NumText().GetText(), "No.1");
    // The second introduction asks for story 102, as its message in LocksShowTheirConditions says.
    // Only 201 has been read, so the locked face shows.
    EXPECT_TRUE(parts.playerIntroductionIconViews[1]->Locked().ActiveSelf());
    EXPECT_NE(parts.bg->GetSprite(), nullptr);
    EXPECT_EQ(Shown(profile), "Images/Character/full/minato_full");
    EXPECT_TRUE(parts.styleTabBar->GetNode().ActiveSelf());
    EXPECT_TRUE(parts.changePoseButton->GetNode().ActiveSelf());
}

TEST_F(ProfileDialogTest, TheHeroineHasHerOwnPanel)
{
    ProfileDialogPresenter& profile = Open(0);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    EXPECT_FALSE(parts.normalLeftRoot->ActiveSelf());
    EXPECT_TRUE(parts.akariLeftRoot->ActiveSelf());
    // Both names come whole from the save data, family name first, with a space between the parts.
    EXPECT_EQ(TextOf(parts.akariRuby), "みさき なぎさ");
    EXPECT_EQ(TextOf(parts.akariName), "岬 渚");
    EXPECT_EQ(TextOf(parts.akariSchoolGrade), "高校二年");
    EXPECT_FALSE(parts.akariCareerChangeLockedButton->GetNode().ActiveSelf());
    EXPECT_FALSE(parts.styleTabBar->GetNode().ActiveSelf());
    EXPECT_FALSE(parts.changePoseButton->GetNode().ActiveSelf());
}

// Pose and style are separate states: after the pose tap, the style tap leads to the monster
// picture in the same pose, and going back to the first style keeps that pose until the button is
// tapped again.
TEST_F(ProfileDialogTest, StyleAndPoseSwapThePictureSet)
{
    ProfileDialogPresenter& profile = Open(1);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    world.Tap(parts.changePoseButton->GetNode());
    EXPECT_EQ(Shown(profile), "Images/Character/full/minato_pose_full");
    // The tap goes to the off node, the face a tab shows while it is not selected.
    world.Tap(*parts.styleTabBarContents[1].tabBarItemOff);
    EXPECT_EQ(Shown(profile), "Images/Character/full/minato_monster_pose_full");
    EXPECT_EQ(profile.SelectingStyleIndex(), 1);
    EXPECT_EQ(profile.View()->StyleTabBar().CurrentFocus(), 1);
    world.Tap(*parts.styleTabBarContents[0].tabBarItemOff);
    EXPECT_EQ(Shown(profile), "Images/Character/full/minato_pose_full");
    world.Tap(parts.changePoseButton->GetNode());
    EXPECT_EQ(Shown(profile), "Images/Character/full/minato_full");
    // Four taps, four sounds: the parentheses pick the constructor that repeats "Ok2" four times.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string>(4, "Ok2")));
}

TEST_F(ProfileDialogTest, AFailedStyleSwitchKeepsTheFocusWithThePicture)
{
    // Character 300's second style names a picture set that does not exist.
    ProfileDialogPresenter& profile = Open(2);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    ASSERT_TRUE(parts.styleTabBar->GetNode().ActiveSelf());
    world.Tap(*parts.styleTabBarContents[1].tabBarItemOff);
    // Focus, off node, style index and picture all have to stay at the first style. If the focus
    // moved before the pictures had loaded, the tab and the picture would disagree.
    EXPECT_EQ(profile.View()->StyleTabBar().CurrentFocus(), 0);
    EXPECT_TRUE(parts.styleTabBarContents[1].tabBarItemOff->ActiveSelf());
    EXPECT_EQ(profile.SelectingStyleIndex(), 0);
    EXPECT_EQ(Shown(profile), "Images/Character/full/oka_full");
    // The dialog stays usable.
    world.Tap(parts.closeButton->GetNode());
    EXPECT_EQ(world.ModalCount(), 0u);
}

TEST_F(ProfileDialogTest, LocksShowTheirConditions)
{
    // Looks the node up again on every call, since each message is a new dialog. Without one it
    // returns a text that no expectation matches.
    auto message = [&](const char* part) {
        engine::Node* node = world.input.Find(std::string("MessageDialogView/WindowCanvas/Window/") + part);
        return node ? node->GetComponent<engine::Text>()->GetText() : "(no message)";
    };
    ProfileDialogPresenter& profile = Open(1);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    world.Tap(parts.careerChangeLockedButton->GetNode());
    ASSERT_NE(world.Top<MessageDialogPresenter>(), nullptr);
    EXPECT_EQ(message("Title"), "開放条件");
    EXPECT_EQ(message("Body"), "第二話を読む");
    world.Back();
    // Compares addresses: the profile below the message has to be the same presenter, not one
    // opened again.
    EXPECT_EQ(world.Top<ProfileDialogPresenter>().get(), &profile);
    // "Ok2" comes from the tap on the lock and "Back" from closing the message.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back"}));

    // A locked icon of the first row: the sound before the message only.
    world.sounds->played.clear();
    world.Tap(parts.playerIntroductionIconViews[1]->GetNode());
    ASSERT_NE(world.Top<MessageDialogPresenter>(), nullptr);
    EXPECT_EQ(message("Body"), "話102を読む");
    world.Back();
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back"}));
    // Closes the profile, so that the gallery list can take the next tap. The references profile
    // and parts must not be used from here on.
    world.Back();

    // One of the second row: once more after the message. Character 400 has no route, so its
    // happy condition cannot be met.
    ProfileDialogPresenter& noRoute = Open(3);
    world.Tap(noRoute.View()->Bound().characterIntroductionIconViews[0]->GetNode());
    ASSERT_NE(world.Top<MessageDialogPresenter>(), nullptr);
    world.Back();
    // Open cleared the list, so the "Back" that closed the first profile is not in it.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back", "Ok2"}));
}

TEST_F(ProfileDialogTest, AnUnlockedIconOpensTheSpeakersComment)
{
    ProfileDialogPresenter& profile = Open(1);
    const ProfileDialogView::Parts& parts = profile.View()->Bound();
    // Introduction 2 is spoken by the heroine.
    world.Tap(parts.characterIntroductionIconViews[0]->GetNode());
    auto comment = world.Top<ProfileCommentDialogPresenter>();
    ASSERT_NE(comment, nullptr);
    // The title keeps the heroine's default name, while the text below has the player's given name
    // in its place.
    EXPECT_EQ(comment->View()->Title().GetText(), "灯里からの一言");
    EXPECT_EQ(comment->View()->Text().GetText(), "渚、また明日。\n港で。");
    // The picture is the speaker's, not that of character 200, whose profile is open underneath.
    EXPECT_EQ(comment->View()->CharacterView().Content().FullImage->Address(), "Images/Character/full/akari_full");
    world.Back();
    EXPECT_EQ(world.Top<ProfileDialogPresenter>().get(), &profile);
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2", "Back"}));

    // The first Back closed just the comment; this one closes the profile and leaves the gallery
    // page as it was.
    world.Back();
    EXPECT_EQ(world.ModalCount(), 0u);
    ASSERT_NE(std::dynamic_pointer_cast<GalleryPresenter>(world.Page()), nullptr);
}

} // namespace
} // namespace ostrel::testing
