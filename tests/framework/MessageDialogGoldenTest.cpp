/*
 * Draws the message dialog over the title screen with the software renderer and compares the
 * picture with a stored PNG; the dialog must have finished opening before the one frame is drawn.
 */
#include "FrameworkWorld.h"
#include "support/GoldenImage.h"
#include "support/RenderWorld.h"

#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using testing::FrameworkWorld;
using Keys = MessageDialogPresenter::ParameterKeys;

// The framework's message dialog template over the stand-in title screen, past its opening
// animation, as the software renderer draws it.
TEST(MessageDialogGolden, DrawsTheDialogOverTheScreenBeneath)
{
    FrameworkWorld world;
    // Screen, renderer and golden check take the same size, or the dialog would be laid out for
    // other dimensions than the pixels read back.
    world.loop.Service<engine::Screen>().SetSize(engine::testing::SmallWidth, engine::testing::SmallHeight);
    auto renderer = engine::Renderer::CreateSoftware(engine::testing::SmallWidth, engine::testing::SmallHeight);
    world.StartOnTitle();
    LocatorParameters parameters;
    parameters.Add<std::string>(Keys::Title, "エラー");
    parameters.Add<std::string>(Keys::Body, "通信に失敗しました。\nリトライしますか？");
    auto opening = DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    // A filled modal stack means just that the dialog has begun; drawing now would catch its
    // opening animation midway.
    world.Frames(30);

    renderer->DrawFrame(world.loop);
    ostrel::testing::ExpectMatchesGolden(std::filesystem::path(OSTREL_GOLDEN_DIR) / "message_dialog.png",
        engine::testing::SmallWidth, engine::testing::SmallHeight, renderer->ReadPixels());
}

} // namespace
} // namespace ostrel
