/*
 * Builds a two-camera page and dialog, then drives it with simulated taps and checks where each
 * one lands. The fixture's constructor lays out the node tree, and the tests address nodes by
 * slash-separated paths from the canvas name down. A tap is followed by a frame before its effects
 * are counted. The first test covers taps that reach a handler, the second the exception texts for
 * targets that cannot be reached, and both depend on the exact rectangles chosen in the
 * constructor.
 */
#include "UiTestTree.h"

#include "engine/core/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;

// A dialog as the screens build one: a dimmed background that closes on touch, a window
// with a title, and OK and close buttons with labels, on a camera stacked over the page.
class DialogTap : public ::testing::Test {
protected:
    DialogTap()
    {
        Camera& pageCamera = Node::Create("PageCamera").AddComponent<Camera>();
        Camera& dialogCamera = Node::Create("DialogCamera").AddComponent<Camera>();
        dialogCamera.SetRenderType(CameraRenderType::Overlay);
        // The dialog canvas draws through this overlay camera, so being in the page camera's stack
        // is what puts the dialog above the page.
        pageCamera.AddToStack(dialogCamera);

        Canvas& page = MakeCanvas("Page");
        page.SetRenderCamera(&pageCamera);
        // Its centre, (250, 850), lies inside the window's area of x 90 to 990 and y 660 to 1260,
        // so the open dialog covers it.
        MakeBox("PageButton", page.GetNode(), {100.0f, 800.0f, 300.0f, 100.0f}).GetNode().AddComponent<Button>();

        Canvas& dialog = MakeCanvas("MessageDialogView(Clone)");
        dialog.SetRenderCamera(&dialogCamera);
        Node& root = dialog.GetNode();
        Image& background = MakeBox("Background", root, {0.0f, 0.0f, 1080.0f, 1920.0f});
        background.SetColor({0.0f, 0.0f, 0.0f, 0.5f});
        backgroundTrigger = &background.GetNode().AddComponent<PointerDownTrigger>();
        window = &MakeBox("Window", root, {90.0f, 660.0f, 900.0f, 600.0f}).GetNode();
        Text& title = MakeBox("Title", *window, {0.0f, 500.0f, 900.0f, 100.0f}).GetNode().AddComponent<Text>();
        title.SetText("確認");
        // With this off the title takes no touches, and a press on it falls to the window behind.
        title.SetRaycastTarget(false);
        Node& buttons = Node::CreateRect("Buttons", window);
        // Stretching makes this node match the window, so button rectangles are relative to the
        // window's corner: OkButton at (480, 40) lands at (570, 700) on the canvas. The node has
        // no graphic of its own.
        buttons.GetRectTransform()->Stretch();
        ok = &AddButton(buttons, "OkButton", {480.0f, 40.0f, 380.0f, 120.0f});
        close = &AddButton(buttons, "CloseButton", {40.0f, 40.0f, 380.0f, 120.0f});
    }

    Button& AddButton(Node& parent, const std::string& name, Rect rect)
    {
        Node& node = MakeBox(name, parent, rect).GetNode();
        // The label covers the button's centre, so a tap aimed there meets a child lying over the
        // button's own box.
        MakeBox("Label", node, {20.0f, 20.0f, 340.0f, 80.0f}).GetNode().AddComponent<Text>().SetText(name);
        return node.AddComponent<Button>();
    }

    void Frame() { loop.RunFrame(1.0f / 60.0f); }

    // Declared before the input simulator, which is constructed from it; both exist before the
    // constructor body creates nodes.
    FrameLoop loop;
    InputSimulator input {loop};
    PointerDownTrigger* backgroundTrigger = nullptr;
    Node* window = nullptr;
    Button* ok = nullptr;
    Button* close = nullptr;
};

TEST_F(DialogTap, TappingTheButtonByPathClicksIt)
{
    int oks = 0;
    int closes = 0;
    int backgroundDowns = 0;
    auto s1 = ok->OnClickAsObservable().Subscribe([&] { ++oks; });
    auto s2 = close->OnClickAsObservable().Subscribe([&] { ++closes; });
    auto s3
        = backgroundTrigger->OnPointerDownAsObservable().Subscribe([&](const PointerEventData&) { ++backgroundDowns; });

    input.Tap("MessageDialogView(Clone)/Window/Buttons/OkButton");
    Frame();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(backgroundDowns, 0) << "the press went to the button, not through it";

    EXPECT_THROW(input.Tap("MessageDialogView(Clone)/Background"), std::runtime_error)
        << "its centre is under the window";
    // This point is left of and below the window, so the background is the topmost thing there.
    input.TapAt({20.0f, 20.0f});
    Frame();
    EXPECT_EQ(backgroundDowns, 1);
    EXPECT_EQ(oks, 1);
}

TEST_F(DialogTap, TappingFailsClearlyWhenTheTargetCannotBeTapped)
{
    auto message = [&](const std::string& path) {
        try {
            input.Tap(path);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("tapped");
    };
    EXPECT_EQ(message("Page/PageButton"),
        "cannot tap \"Page/PageButton\" at (250.0, 850.0): \"MessageDialogView(Clone)/Window\" is on top of it");
    EXPECT_EQ(message("MessageDialogView(Clone)/Window/Missing"),
        "cannot tap \"MessageDialogView(Clone)/Window/Missing\": no such node in the loaded scenes");

    // The centre, (540, 960), is above both buttons, which end at y 820, and below the title,
    // which starts at y 1160, so the window is what lies there.
    EXPECT_EQ(message("MessageDialogView(Clone)/Window/Buttons"),
        "cannot tap \"MessageDialogView(Clone)/Window/Buttons\" at (540.0, 960.0): nothing of it takes touches there, "
        "the tap would land on \"MessageDialogView(Clone)/Window\"");

    ok->GetNode().SetActive(false);
    EXPECT_EQ(message("MessageDialogView(Clone)/Window/Buttons/OkButton"),
        "cannot tap \"MessageDialogView(Clone)/Window/Buttons/OkButton\": it is inactive");

    // A dialog fading in does not take touches yet; the page below does.
    window->Parent()->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    // The group on the dialog root covers the whole dialog, and CloseButton's centre, (320, 760),
    // is just below PageButton, which starts at y 800. Nothing is left to hit at that point.
    EXPECT_NE(message("MessageDialogView(Clone)/Window/Buttons/CloseButton").find("no raycast target there"),
        std::string::npos);
    EXPECT_EQ(message("Page/PageButton"), "tapped");
}

} // namespace
} // namespace engine
