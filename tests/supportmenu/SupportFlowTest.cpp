/*
 * Drives the support dialogs as a player would, with taps, typed text and the back button, against
 * a server that answers over loopback. The fixture signs in a new player before the test body
 * runs. A test opens a dialog with Open, keeps the running task that comes back, acts through Tap
 * and Enter, and reads and dismisses message dialogs with Message and CloseMessage. That task
 * completing is the sign that the dialog has closed. Appearing, closing and server answers take an
 * unknown number of frames, so they are awaited with RunUntil; a plain Frame suffices for what the
 * next frame settles.
 */
#include "SupportServerWorld.h"

#include "support/DataTransferDialogPresenter.h"
#include "support/DataTransferSettingDialogPresenter.h"
#include "support/NameSettingDialogPresenter.h"
#include "support/SystemSettingDialogPresenter.h"

#include "savedata/SaveData.h"

#include "framework/MessageDialogPresenter.h"
#include "framework/ModalPresenter.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using testing::SupportServerWorld;

constexpr const char* MessageOk = "MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton";
constexpr const char* MessageClose = "MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton";

// The constructor body runs after the member world is built, so the server and master data are
// ready for the sign-in. A fatal failure while signing in keeps googletest from running the test
// body.
class SupportFlowTest : public ::testing::Test {
protected:
    SupportFlowTest() { world.SignInAsNewPlayer(); }

    // Returns while the dialog is still open: the task stands for its whole life, so callers hold
    // on to it and later wait for it to complete. A task that completes early also ends the wait,
    // instead of using up the time limit.
    template <class T> engine::Task<LocatorParameters> Open(const std::string& name)
    {
        auto opening = DialogPresenter::ShowModalAsync<T>(LocatorParameters());
        // Until it has appeared and takes input: its presenter drops events while frozen.
        EXPECT_TRUE(world.RunUntil([&] {
            // The stack is looked up again on each pass because it changes as frames run. The cast
            // makes sure the dialog on top is the one asked for, not another lying over it.
            const auto& modals = world.world->App()->ModalPresenters();
            return opening.IsCompleted()
                || (Shown(name) && !modals.empty() && dynamic_cast<T*>(modals.back().get())
                    && modals.back()->FrozenCount() == 0);
        })) << name;
        return opening;
    }
    // The view's object exists and is active: the dialog has appeared.
    bool Shown(const std::string& root) const
    {
        engine::Node* node = world.world->input.Find(root);
        return node && node->ActiveInHierarchy();
    }
    engine::Node& Find(const std::string& path) const
    {
        engine::Node* node = world.world->input.Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    // The frame after the tap lets the game handle it, so simple effects can be checked at once.
    // Slower ones still need RunUntil.
    void Tap(const std::string& path)
    {
        world.world->input.Tap(path);
        world.world->Frame();
    }
    // The tap puts the focus on the field, since Type names no target. Clearing first makes the
    // text replace the old entry: "wrong123" followed by "pass1234" leaves "pass1234".
    void Enter(const std::string& path, const std::string& text)
    {
        Tap(path);
        Find(path).GetComponent<engine::InputField>()->SetText("");
        world.world->input.Type(text);
        world.world->input.Submit();
        world.world->Frame();
    }
    // Every text of the message dialog on top, joined by "|".
    std::string Message()
    {
        // Waits for an unfrozen message dialog, as Open does, so that a CloseMessage right after
        // it is not dropped.
        EXPECT_TRUE(world.RunUntil([&] {
            const auto& modals = world.world->App()->ModalPresenters();
            return Shown("MessageDialogView") && !modals.empty()
                && dynamic_cast<MessageDialogPresenter*>(modals.back().get()) && modals.back()->FrozenCount() == 0;
        })) << "no message";
        // Callers search the result for a phrase, as the dialog's other texts are joined in as
        // well.
        std::string texts;
        for (engine::Text* text : Find("MessageDialogView").GetComponentsInChildren<engine::Text>())
            if (!text->GetText().empty())
                texts += (texts.empty() ? "" : "|") + text->GetText();
        return texts;
    }
    void CloseMessage(const char* button = MessageOk)
    {
        Tap(button);
        // Waits until the node is gone, not just hidden, so that the next call of Message cannot
        // pick up the old dialog.
        EXPECT_TRUE(world.RunUntil([&] { return !world.world->input.Find("MessageDialogView"); }));
    }
    bool Interactable(const std::string& path) const { return Find(path).GetComponent<ButtonView>()->IsInteractable(); }

    SupportServerWorld world;
};

TEST_F(SupportFlowTest, AccountIsTakenOverWithItsCodeAndPassword)
{
    std::shared_ptr<SaveData> first = SaveData::Instance();
    ASSERT_TRUE(world.Await(first->SetName("霧島", "花", "きりしま", "はな")));
    // Copied as a number because signing in again puts another SaveData in place of this one.
    const int32_t firstId = first->UserId();

    // The first device shows its code, copies it and sets a password.
    const std::string setting = "DataTransferSettingDialogView/WindowCanvas/Window/";
    auto settingDialog = Open<DataTransferSettingDialogPresenter>("DataTransferSettingDialogView");
    const std::string code = Find(setting + "TakeOverLabel").GetComponent<engine::Text>()->GetText();
    ASSERT_EQ(code.size(), 8u);
    Tap(setting + "CopyButton");
    EXPECT_NE(Message().find("データ連携コードをコピーしました。"), std::string::npos);
    CloseMessage();
    // Comparing the whole record also shows that the code was copied exactly once.
    EXPECT_EQ(world.clipboard->copied, std::vector<std::string> {code});
    EXPECT_FALSE(Interactable(setting + "OkButton"));
    // Nine characters are typed, one of them a line feed; eight remain, hence the eight asterisks
    // expected below.
    Enter(setting + "PasswordInput", "pa\nss1234");
    auto& password = *Find(setting + "PasswordInput").GetComponent<engine::InputField>();
    EXPECT_EQ(password.GetText(), "pass1234") << "line feeds removed";
    EXPECT_EQ(password.DisplayText(), "********") << "masked";
    ASSERT_TRUE(Interactable(setting + "OkButton"));
    Tap(setting + "OkButton");
    EXPECT_NE(Message().find("パスワードを変更しました。"), std::string::npos);
    CloseMessage();
    EXPECT_TRUE(world.RunUntil([&] { return settingDialog.IsCompleted(); }));

    // A second device: a wrong password is refused and the dialog stays with its entries.
    world.SignInAsNewPlayer();
    // Without two different players, finding firstId at the end would prove nothing.
    ASSERT_NE(SaveData::Instance()->UserId(), firstId);
    const std::string transfer = "DataTransferDialogView/WindowCanvas/Window/";
    auto transferDialog = Open<DataTransferDialogPresenter>("DataTransferDialogView");
    Enter(transfer + "TakeOverCodeInput", code);
    EXPECT_FALSE(Interactable(transfer + "OkButton")) << "no password yet";
    Enter(transfer + "PasswordInput", "wrong123");
    Tap(transfer + "OkButton");
    EXPECT_NE(Message().find("引き継ぎコードまたはパスワードが間違っています"), std::string::npos);
    CloseMessage();
    EXPECT_FALSE(transferDialog.IsCompleted());
    // The message has left the stack and the dialog has not.
    EXPECT_EQ(world.Modals(), "DataTransferDialogPresenter");
    EXPECT_NE(SaveData::Instance()->UserId(), firstId);

    // The right one moves the first account here; the message names its player.
    Enter(transfer + "PasswordInput", "pass1234");
    Tap(transfer + "OkButton");
    EXPECT_NE(Message().find("霧島 花のデータを読み込みました。"), std::string::npos);
    CloseMessage();
    EXPECT_TRUE(world.RunUntil([&] { return transferDialog.IsCompleted(); }));
    EXPECT_EQ(SaveData::Instance()->UserId(), firstId);
    // This name was set on the first account, and the second sign-in cleared the device's
    // preferences, so it can only have come with the transfer.
    EXPECT_EQ(SaveData::Instance()->KanaMeiName(), "はな");
}

TEST_F(SupportFlowTest, NameIsSavedThroughTheServerAndUnsavedChangesAreConfirmed)
{
    ASSERT_TRUE(world.Await(SaveData::Instance()->SetName("霧野", "灯里", "きりの", "あかり")));
    const std::string window = "NameSettingDialogView/WindowCanvas/Window/";
    auto dialog = Open<NameSettingDialogPresenter>("NameSettingDialogView");
    // The reference is used until the dialog closes, as the same field is checked after several
    // entries.
    auto& kanaMei = *Find(window + "KanaMeiInput").GetComponent<engine::InputField>();
    EXPECT_EQ(Find(window + "KanjiSeiInput").GetComponent<engine::InputField>()->GetText(),
        SaveData::Instance()->KanjiSeiName());

    Enter(window + "KanjiSeiInput", "長谷川五郎");
    EXPECT_FALSE(Interactable(window + "OkButton")) << "five characters";
    Enter(window + "KanjiSeiInput", "長谷川");
    Enter(window + "KanaMeiInput", "あいうえお");
    // Five kana shrink the font to 32; going back to three restores 40, so the size follows the
    // text both ways.
    EXPECT_EQ(kanaMei.TextComponent()->FontSize(), 32);
    Enter(window + "KanaMeiInput", "あいう");
    EXPECT_EQ(kanaMei.TextComponent()->FontSize(), 40);
    ASSERT_TRUE(Interactable(window + "OkButton"));

    // Closing with changes asks; closing the question keeps the dialog and its entries.
    world.world->input.TapAt({20.0f, 20.0f});
    EXPECT_NE(Message().find("名前は保存されていません。"), std::string::npos);
    CloseMessage(MessageClose);
    EXPECT_FALSE(dialog.IsCompleted());
    EXPECT_EQ(kanaMei.GetText(), "あいう");

    Tap(window + "OkButton");
    EXPECT_TRUE(world.RunUntil([&] { return dialog.IsCompleted(); }));
    EXPECT_EQ(world.Modals(), "");
    // Without loading anew, the checks below could pass on names merely held in memory.
    world.Await(SaveData::Reload());
    EXPECT_EQ(SaveData::Instance()->KanjiSeiName(), "長谷川");
    EXPECT_EQ(SaveData::Instance()->KanaMeiName(), "あいう");

    // Typing the saved names back in closes without a question.
    auto again = Open<NameSettingDialogPresenter>("NameSettingDialogView");
    // The detour through another name shows that the dialog compares with the saved names and does
    // not just note that something was typed. A question would keep the task from completing.
    Enter(window + "KanjiSeiInput", "霧野");
    Enter(window + "KanjiSeiInput", "長谷川");
    world.world->input.PressBack();
    EXPECT_TRUE(world.RunUntil([&] { return again.IsCompleted(); }));
}

TEST_F(SupportFlowTest, SettingsAreStoredAtOnceAndThePreviewFollowsTheSpeeds)
{
    const std::string window = "SystemSettingDialogView/WindowCanvas/Window/";
    // Set before the dialog opens, so the preview starts at a known speed, slow enough to be still
    // typing after ten frames.
    SaveData::SetTypeSpeed(0.5f);
    auto dialog = Open<SystemSettingDialogPresenter>("SystemSettingDialogView");
    auto& preview = *Find(window + "StoryTabPage/TextSpeedPreview").GetComponent<engine::Text>();
    const std::string full(SystemSettingDialogView::PreviewText);
    world.world->Frames(10);
    // A copy, since the preview's own text goes on changing.
    const std::string typing = preview.GetText();
    EXPECT_FALSE(typing.empty());
    EXPECT_LT(typing.size(), full.size());
    EXPECT_EQ(full.compare(0, typing.size(), typing), 0) << "a prefix of the passage";

    // Dragging the typing speed to 0.9 stores 1, names it and starts the preview over.
    engine::Rect track = Find(window + "StoryTabPage/TypeSpeedSlider").GetRectTransform()->WorldRect();
    // A tap at nine tenths of the track's width and half its height. 0.9 lies above 0.875, the
    // lower bound of the last step, so it snaps to 1.
    world.world->input.TapAt({track.x + track.width * 0.9f, track.y + track.height * 0.5f});
    world.world->Frame();
    EXPECT_EQ(SaveData::TypeSpeed(), 1.0f);
    EXPECT_EQ(Find(window + "StoryTabPage/TypeSpeedLabel").GetComponent<engine::Text>()->GetText(), "MAX");
    // A preview that merely went on would by now be at least as long as the text taken after ten
    // frames.
    EXPECT_LT(preview.GetText().size(), typing.size()) << "started over";
    world.world->Frames(60);
    EXPECT_EQ(preview.GetText(), full) << "at 10 ms a step the passage is out within a second";

    // The sound tab: the music switch silences, the label follows.
    Tap(window + "SoundTab");
    EXPECT_TRUE(Find(window + "SoundTabPage").ActiveSelf());
    EXPECT_FALSE(Find(window + "StoryTabPage").ActiveSelf());
    world.world->Frames(10);
    Tap(window + "SoundTabPage/BgmToggle");
    EXPECT_EQ(SaveData::BgmVolume(), 0.0f);
    EXPECT_EQ(Find(window + "SoundTabPage/BgmVolumeLabel").GetComponent<engine::Text>()->GetText(), "0%");
    world.world->Frames(10);
    Tap(window + "SoundTabPage/BgmToggle");
    // Switching on from silence gives one half, so this does not show an earlier volume coming
    // back.
    EXPECT_EQ(SaveData::BgmVolume(), 0.5f);
    EXPECT_EQ(Find(window + "SoundTabPage/BgmVolumeLabel").GetComponent<engine::Text>()->GetText(), "50%");

    Tap(window + "CloseButton");
    EXPECT_TRUE(world.RunUntil([&] { return dialog.IsCompleted(); }));
}

} // namespace
} // namespace ostrel
