/*
 * Plays touches and back-key presses into the message dialog and checks its result, sounds, labels
 * and hidden parts. Open starts the modal call and waits for the dialog to reach the modal stack,
 * the test lets the opening animation pass, Give sends one input, and Result runs frames until the
 * call ends. These steps share the task in the fixture, so Result belongs after an Open and an
 * answer that closes the dialog.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MessageDialogView.h"

#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;
using Keys = MessageDialogPresenter::ParameterKeys;

constexpr const char* Buttons = "MessageDialogView/WindowCanvas/Window/Buttons/";
constexpr const char* OkButton = "MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton";
constexpr const char* CloseButton = "MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton";
constexpr const char* CloseArea = "MessageDialogView/WindowCanvas/Window/CloseArea";
// Must lie outside the window: the Background cases expect a tap here to cancel, not to land on a
// button.
constexpr engine::Vector2 OnTheBackground {100.0f, 100.0f};
// Past the opening animation.
constexpr int Opened = 15;

enum class Answer { Ok, CloseButton, Background, CloseArea, BackKey };

class MessageDialog : public ::testing::Test {
protected:
    MessageDialog() { world.StartOnTitle(); }

    // Returns while the opening animation still runs, so callers let Opened frames pass before an
    // answer counts. The wait is for a stack that is not empty, so the previous dialog has to be
    // gone before the next Open, or it would end at once.
    void Open(LocatorParameters parameters = {})
    {
        opening = DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
        world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    }
    void Give(Answer answer)
    {
        switch (answer) {
        case Answer::Ok:
            world.input.Tap(OkButton);
            break;
        case Answer::CloseButton:
            world.input.Tap(CloseButton);
            break;
        case Answer::Background:
            world.input.TapAt(OnTheBackground);
            break;
        case Answer::CloseArea:
            world.input.Tap(CloseArea);
            break;
        case Answer::BackKey:
            world.input.PressBack();
            break;
        }
    }
    LocatorParameters Result()
    {
        world.FramesUntil([&] { return opening.IsCompleted(); });
        return opening.GetResult();
    }
    // The path must name an existing node, as the pointer is dereferenced directly. Hidden parts
    // are found too: HiddenButtons reads ActiveSelf from cells that are switched off.
    engine::Node& Part(const std::string& path) { return *world.input.Find(path); }
    std::string Label(const std::string& path) { return Part(path).GetComponent<engine::Text>()->GetText(); }

    FrameworkWorld world;
    // Belongs to the latest Open. A second Open replaces it, so tests that open twice finish the
    // first with Result.
    engine::Task<LocatorParameters> opening;
};

struct OutcomeCase {
    const char* name;
    LocatorParameters parameters;
    Answer answer;
    const char* sound;
    // Expected both as the value of the Canceled key and as its presence in the result.
    bool canceled;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const OutcomeCase& outcome, std::ostream* out)
{
    *out << outcome.name;
}

class Outcome : public MessageDialog, public ::testing::WithParamInterface<OutcomeCase> { };

TEST_P(Outcome, OneAnswerOneSoundOneResult)
{
    const OutcomeCase& outcome = GetParam();
    Open(outcome.parameters);
    world.Frames(Opened);
    Give(outcome.answer);
    LocatorParameters result = Result();
    EXPECT_EQ(result.Get<bool>(Keys::Canceled), outcome.canceled);
    // Get reads false for an absent key as well, so this second check tells an absent key from one
    // stored as false.
    EXPECT_EQ(result.Haskey(Keys::Canceled), outcome.canceled) << "OK adds nothing";
    // Comparing the whole list also catches a sound played twice or a second one from another
    // path.
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {outcome.sound}));
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
}

// Hiding just the close button leaves the background as a way to cancel; with all buttons hidden
// the back key still cancels.
INSTANTIATE_TEST_SUITE_P(Answers, Outcome,
    ::testing::Values(OutcomeCase {"Ok", {}, Answer::Ok, "Ok2", false},
        OutcomeCase {"OkWithPositiveSe1", {{Keys::PositiveSe1, true}}, Answer::Ok, "Ok1", false},
        OutcomeCase {"CloseButton", {}, Answer::CloseButton, "Back", true},
        OutcomeCase {"Background", {}, Answer::Background, "Back", true},
        OutcomeCase {
            "BackgroundWithTheCloseButtonHidden", {{Keys::HiddenCloseButton, true}}, Answer::Background, "Back", true},
        OutcomeCase {"CloseArea", {}, Answer::CloseArea, "Back", true},
        OutcomeCase {"BackKey", {}, Answer::BackKey, "Back", true},
        OutcomeCase {"BackKeyWithAllButtonsHidden", {{Keys::HideAllButton, true}}, Answer::BackKey, "Back", true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(MessageDialog, TheFirstAnswerStandsWhileTheDialogCloses)
{
    Open();
    world.Frames(Opened);
    Give(Answer::Ok);
    world.Frames(3); // the closing animation runs
    ASSERT_FALSE(opening.IsCompleted());
    // Two late answers, a frame apart. Either one, if taken, would add a "Back" sound or the
    // Canceled key.
    Give(Answer::Background);
    world.Frame();
    Give(Answer::BackKey);
    LocatorParameters result = Result();
    EXPECT_FALSE(result.Haskey(Keys::Canceled)) << "OK is not turned into a cancel";
    EXPECT_EQ(world.sounds->played, (std::vector<std::string> {"Ok2"}));
}

TEST_F(MessageDialog, TouchesWhileTheDialogOpensAreNotAnswers)
{
    Open();
    world.Frame();
    Give(Answer::Background);
    world.Frame();
    Give(Answer::BackKey);
    // Gives a queued touch time to come through: the early answers must be dropped, not held until
    // the dialog is open.
    world.Frames(Opened);
    EXPECT_FALSE(opening.IsCompleted());
    EXPECT_TRUE(world.sounds->played.empty());
    Give(Answer::Ok);
    EXPECT_FALSE(Result().Haskey(Keys::Canceled));
}

TEST_F(MessageDialog, ShowsTheTextsAndTheTemplatesDefaults)
{
    // No close label and no colour are given, so both must come from the template, as must the OK
    // label, whose text is empty.
    Open({{Keys::Title, "確認"}, {Keys::Body, "続きを読みますか？"}, {Keys::OkButtonText, ""}});
    world.Frames(Opened);
    EXPECT_EQ(Label("MessageDialogView/WindowCanvas/Window/Title"), "確認");
    EXPECT_EQ(Label("MessageDialogView/WindowCanvas/Window/Body"), "続きを読みますか？");
    EXPECT_EQ(Label(std::string(OkButton) + "/Label"), "OK") << "an empty label keeps the template's";
    EXPECT_EQ(Label(std::string(CloseButton) + "/Label"), "閉じる");
    EXPECT_TRUE(Part(std::string(Buttons) + "CloseButtonCell").ActiveSelf());
    EXPECT_EQ(Part("MessageDialogView/BackgroundCanvas/Background").GetComponent<engine::Image>()->GetColor(),
        (engine::Color {0.0f, 0.0f, 0.0f, 0.6f}));
    Give(Answer::Ok);
    Result();
}

TEST_F(MessageDialog, LabelsAndTheBackgroundColourFollowTheParameters)
{
    struct ColourCase {
        engine::Color given;
        engine::Color shown;
    };
    // The two colours differ in alpha alone. All zeros counts as not given and shows the
    // template's 0.6 black, while an alpha of 0.0001 is taken as it is, which lets a caller ask
    // for a practically clear background.
    for (ColourCase colour : {ColourCase {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.6f}},
             ColourCase {{0.0f, 0.0f, 0.0f, 0.0001f}, {0.0f, 0.0f, 0.0f, 0.0001f}}}) {
        Open({{Keys::BackgroundColor, colour.given}, {Keys::OkButtonText, "はい"}, {Keys::CloseButtonText, "いいえ"}});
        world.Frames(Opened);
        EXPECT_EQ(Part("MessageDialogView/BackgroundCanvas/Background").GetComponent<engine::Image>()->GetColor(),
            colour.shown);
        EXPECT_EQ(Label(std::string(OkButton) + "/Label"), "はい");
        EXPECT_EQ(Label(std::string(CloseButton) + "/Label"), "いいえ");
        Give(Answer::Ok);
        Result();
        // Views are destroyed at the end of a frame. Without this one the next round could look up
        // the old dialog's nodes under the same paths.
        world.Frame();
    }
}

TEST_F(MessageDialog, HiddenButtons)
{
    Open({{Keys::HiddenCloseButton, true}});
    world.Frames(Opened);
    EXPECT_FALSE(Part(std::string(Buttons) + "CloseButtonCell").ActiveSelf());
    EXPECT_TRUE(Part(std::string(Buttons) + "OkButtonCell").ActiveSelf());
    // The close area goes with HideAllButton, not with HiddenCloseButton.
    EXPECT_TRUE(Part(CloseArea).ActiveSelf());
    Give(Answer::Ok);
    Result();
    world.Frame();

    Open({{Keys::HideAllButton, true}});
    world.Frames(Opened);
    EXPECT_FALSE(Part(std::string(Buttons) + "OkButtonCell").ActiveSelf());
    EXPECT_FALSE(Part(std::string(Buttons) + "CloseButtonCell").ActiveSelf());
    EXPECT_FALSE(Part(CloseArea).ActiveSelf());
    Give(Answer::Background);
    // Long enough for a wrongly accepted tap to show up as a finished task.
    world.Frames(Opened);
    EXPECT_FALSE(opening.IsCompleted()) << "only the back key closes it";
    Give(Answer::BackKey);
    EXPECT_TRUE(Result().Get<bool>(Keys::Canceled));
}

// This call returns its own Task<bool>, so the test waits on that instead of using Open and
// Result. OK gives true and the close button false.
TEST_F(MessageDialog, TicketRecoveryConfirmation)
{
    for (Answer answer : {Answer::Ok, Answer::CloseButton}) {
        engine::Task<bool> confirmed = MessageDialogPresenter::ShowTicketRecoverAsync();
        world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
        world.Frames(Opened);
        EXPECT_EQ(Label("MessageDialogView/WindowCanvas/Window/Title"), "確認");
        EXPECT_EQ(
            Label("MessageDialogView/WindowCanvas/Window/Body"), "『手鏡』を最大まで回復します\nよろしいですか？");
        Give(answer);
        world.FramesUntil([&] { return confirmed.IsCompleted(); });
        EXPECT_EQ(confirmed.GetResult(), answer == Answer::Ok);
        world.Frame();
    }
}

} // namespace
} // namespace ostrel
