/*
 * Builds the node trees of the four support dialogs in code and registers the builders under the
 * paths their views declare. A builder starts from the shared dialog frame, adds captions and
 * controls to its window, and collects pointers to the controls in the view's Parts. It then adds
 * the view to the root and hands it the cameras, the background and the parts. Rectangles are x,
 * y, width and height within the parent, with y growing upwards, so rows with a larger y stand
 * higher.
 */
#include "support/SupportAssets.h"

#include "support/DataTransferDialogView.h"
#include "support/DataTransferSettingDialogView.h"
#include "support/NameSettingDialogView.h"
#include "support/SupportTemplates.h"
#include "support/SystemSettingDialogView.h"

#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/ui/PointerClickTrigger.h"
#include "engine/ui/PointerDownTrigger.h"

#include <string>

namespace ostrel {
namespace {

using engine::Rect;
using Password = engine::InputField::ContentType;

// A close area over the whole screen behind the window.
template <class Trigger> Trigger& CloseArea(const supportbuild::DialogFrame& frame)
{
    // The trigger type decides when the dialog closes: the system setting dialog reacts to the
    // press, the other three to a click.
    return frame.background->GetNode().AddComponent<Trigger>();
}

// The track carries the slider component, with the fill and the handle as its children. Neither
// child takes raycasts, so a touch on them lands on the track and reaches the slider.
engine::Slider& MakeSlider(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Image& track = build::Panel(name, parent, local, {0.8f, 0.8f, 0.8f, 1.0f});
    engine::Slider& slider = track.GetNode().AddComponent<engine::Slider>();
    // The zero rectangle is a starting value; Stretch below fits the fill to the track.
    engine::Image& fill = build::Panel("Fill", track.GetNode(), {0.0f, 0.0f, 0.0f, 0.0f}, {0.9f, 0.5f, 0.6f, 1.0f});
    fill.SetRaycastTarget(false);
    fill.GetNode().GetRectTransform()->Stretch();
    // Centred on the track's left end, from -30 to 30. On a track 40 high it reaches from -20 to
    // 60, which is 20 beyond the track on both sides.
    engine::Image& handle
        = build::Panel("Handle", track.GetNode(), {-30.0f, -20.0f, 60.0f, 80.0f}, engine::Color::White());
    handle.SetRaycastTarget(false);
    slider.SetFillRect(fill.GetNode().GetRectTransform());
    slider.SetHandleRect(handle.GetNode().GetRectTransform());
    return slider;
}

// Two faces of the same size lie over a grey area: "On" has a coloured image, while "Off" is a
// bare box through which the grey shows. The faces ignore raycasts, so a press reaches the area,
// which holds the press trigger and the toggle.
SystemSettingDialogToggleView& Toggle(
    const std::string& name, engine::Node& parent, Rect local, const std::string& label)
{
    engine::Image& area = build::Panel(name, parent, local, {0.9f, 0.9f, 0.9f, 1.0f});
    engine::Node& on
        = build::Panel("On", area.GetNode(), {0.0f, 0.0f, local.width, local.height}, {0.9f, 0.5f, 0.6f, 1.0f})
              .GetNode();
    engine::Node& off = build::Box("Off", area.GetNode(), {0.0f, 0.0f, local.width, local.height});
    // The label is made once in each face, so the text is there whichever of the two is shown.
    for (engine::Node* face : {&on, &off})
        build::Label("Label", *face, {0.0f, 0.0f, local.width, local.height}, label, 36).SetRaycastTarget(false);
    on.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& toggle = area.GetNode().AddComponent<SystemSettingDialogToggleView>();
    toggle.SetParts(&on, &off, &area.GetNode().AddComponent<engine::PointerDownTrigger>());
    return toggle;
}

// The builders call this after adding the view to the root and before SetParts, as the frame's
// cameras and background belong to the dialog itself rather than to its Parts.
template <class View> void Finish(const supportbuild::DialogFrame& frame, View& view)
{
    view.SetCameras(frame.backgroundCamera, frame.windowCamera);
    view.SetBackground(frame.background);
}

} // namespace

void SupportAssets::Register(engine::TemplateRegistry& templates)
{
    // The paths come from the views' own constants, so a changed PrefabPath is followed here
    // without an edit.
    templates.Register(
        std::string(DataTransferDialogView::PrefabPath), &BuildDataTransferDialogView, engine::TransformKind::Rect);
    templates.Register(std::string(DataTransferSettingDialogView::PrefabPath), &BuildDataTransferSettingDialogView,
        engine::TransformKind::Rect);
    templates.Register(
        std::string(NameSettingDialogView::PrefabPath), &BuildNameSettingDialogView, engine::TransformKind::Rect);
    templates.Register(
        std::string(SystemSettingDialogView::PrefabPath), &BuildSystemSettingDialogView, engine::TransformKind::Rect);
}

void SupportAssets::BuildDataTransferDialogView(engine::Node& root)
{
    // Centred on the 1080 x 1920 canvas: 90 + 900 + 90 across and 560 + 800 + 560 upwards. Moving
    // or resizing the window means adjusting both numbers of a pair.
    supportbuild::DialogFrame frame = supportbuild::Dialog(root, {90.0f, 560.0f, 900.0f, 800.0f}, "データ引き継ぎ");
    engine::Node& window = *frame.window;
    DataTransferDialogView::Parts parts;
    parts.closePointerClickTrigger = &CloseArea<engine::PointerClickTrigger>(frame);
    build::Label("CodeCaption", window, {60.0f, 560.0f, 780.0f, 60.0f}, "データ連携コード", 36);
    parts.takeOverCodeInput
        = &supportbuild::Field("TakeOverCodeInput", window, {60.0f, 460.0f, 780.0f, 100.0f}, "8文字");
    build::Label("PasswordCaption", window, {60.0f, 360.0f, 780.0f, 60.0f}, "パスワード", 36);
    // Password is an alias for the whole content type enum, so Password::Password is its password
    // entry.
    parts.passwordInput = &supportbuild::Field(
        "PasswordInput", window, {60.0f, 260.0f, 780.0f, 100.0f}, "4〜16文字", Password::Password);
    // The two buttons cover 60 to 420 and 480 to 840, so the margins and the gap between them are
    // 60.
    parts.closeButton = &supportbuild::TextButton("CloseButton", window, {60.0f, 60.0f, 360.0f, 120.0f}, "閉じる");
    parts.okButton = &supportbuild::TextButton("OkButton", window, {480.0f, 60.0f, 360.0f, 120.0f}, "OK");
    // The state names are the view's constants, so the animations the view asks for exist in the
    // controller. The animator sits on the root, above the window canvas that the fades change.
    parts.animator = &root.AddComponent<engine::Animator>(
        supportbuild::FadeController("DataTransferDialogView", std::string(DataTransferDialogView::AppearAnimationName),
            std::string(DataTransferDialogView::DisappearAnimationName)));
    auto& view = root.AddComponent<DataTransferDialogView>();
    Finish(frame, view);
    view.SetParts(parts);
}

void SupportAssets::BuildDataTransferSettingDialogView(engine::Node& root)
{
    supportbuild::DialogFrame frame = supportbuild::Dialog(root, {90.0f, 560.0f, 900.0f, 800.0f}, "データ連携設定");
    engine::Node& window = *frame.window;
    DataTransferSettingDialogView::Parts parts;
    parts.closePointerClickTrigger = &CloseArea<engine::PointerClickTrigger>(frame);
    build::Label("CodeCaption", window, {60.0f, 580.0f, 780.0f, 60.0f}, "データ連携コード", 36);
    // Created empty, since the code is not known when the template is built. It ends at 600 and
    // the copy button covers 620 to 840, so the row has the same right edge as the password field.
    parts.takeOverLabel = &build::Label("TakeOverLabel", window, {60.0f, 480.0f, 540.0f, 100.0f}, "", 48);
    parts.copyButton = &supportbuild::TextButton("CopyButton", window, {620.0f, 480.0f, 220.0f, 100.0f}, "コピー");
    build::Label("PasswordCaption", window, {60.0f, 360.0f, 780.0f, 60.0f}, "新しいパスワード", 36);
    parts.passwordInput = &supportbuild::Field(
        "PasswordInput", window, {60.0f, 260.0f, 780.0f, 100.0f}, "4〜16文字", Password::Password);
    parts.closeButton = &supportbuild::TextButton("CloseButton", window, {60.0f, 60.0f, 360.0f, 120.0f}, "閉じる");
    parts.okButton = &supportbuild::TextButton("OkButton", window, {480.0f, 60.0f, 360.0f, 120.0f}, "OK");
    parts.animator = &root.AddComponent<engine::Animator>(supportbuild::FadeController("DataTransferSettingDialogView",
        std::string(DataTransferSettingDialogView::AppearAnimationName),
        std::string(DataTransferSettingDialogView::DisappearAnimationName)));
    auto& view = root.AddComponent<DataTransferSettingDialogView>();
    Finish(frame, view);
    view.SetParts(parts);
}

void SupportAssets::BuildNameSettingDialogView(engine::Node& root)
{
    supportbuild::DialogFrame frame = supportbuild::Dialog(root, {90.0f, 460.0f, 900.0f, 1000.0f}, "名前の設定");
    engine::Node& window = *frame.window;
    // The characterView part stays null here, which NameSettingDialogView::LoadAsync accepts. The
    // other parts it tests have to be filled in below, or loading the dialog throws.
    NameSettingDialogView::Parts parts;
    parts.closePointerClickTrigger = &CloseArea<engine::PointerClickTrigger>(frame);
    build::Label("KanjiCaption", window, {60.0f, 760.0f, 780.0f, 60.0f}, "名前（漢字）", 36);
    // Family and given name share a row: 60 to 430 and 470 to 840, with a gap of 40. The kana row
    // uses the same columns.
    parts.kanjiSeiInput = &supportbuild::Field("KanjiSeiInput", window, {60.0f, 650.0f, 370.0f, 100.0f}, "姓");
    parts.kanjiMeiInput = &supportbuild::Field("KanjiMeiInput", window, {470.0f, 650.0f, 370.0f, 100.0f}, "名");
    build::Label("KanaCaption", window, {60.0f, 520.0f, 780.0f, 60.0f}, "ふりがな", 36);
    parts.kanaSeiInput = &supportbuild::Field("KanaSeiInput", window, {60.0f, 410.0f, 370.0f, 100.0f}, "せい");
    parts.kanaMeiInput = &supportbuild::Field("KanaMeiInput", window, {470.0f, 410.0f, 370.0f, 100.0f}, "めい");
    // A single centred button, 270 + 360 + 270 = 900. There is no close button, so within the
    // window nothing closes the dialog unsaved; that is done through the close area behind it.
    parts.okButton = &supportbuild::TextButton("OkButton", window, {270.0f, 80.0f, 360.0f, 120.0f}, "保存");
    parts.animator = &root.AddComponent<engine::Animator>(
        supportbuild::FadeController("NameSettingDialogView", std::string(NameSettingDialogView::AppearAnimationName),
            std::string(NameSettingDialogView::CloseAnimationName)));
    auto& view = root.AddComponent<NameSettingDialogView>();
    Finish(frame, view);
    view.SetParts(parts);
}

void SupportAssets::BuildSystemSettingDialogView(engine::Node& root)
{
    supportbuild::DialogFrame frame = supportbuild::Dialog(root, {60.0f, 360.0f, 960.0f, 1200.0f}, "設定");
    engine::Node& window = *frame.window;
    SystemSettingDialogView::Parts parts;
    // This part is a press trigger, unlike the click triggers of the other dialogs, so the
    // template argument has to match it.
    parts.closePointerDownTrigger = &CloseArea<engine::PointerDownTrigger>(frame);
    // Three tabs of 280 with gaps of 20 run from 40 to 920, leaving 40 at both sides of the 960
    // wide window.
    parts.storyTabView = &Toggle("StoryTab", window, {40.0f, 960.0f, 280.0f, 100.0f}, "ストーリー");
    parts.soundTabView = &Toggle("SoundTab", window, {340.0f, 960.0f, 280.0f, 100.0f}, "サウンド");
    parts.playerTabView = &Toggle("PlayerTab", window, {640.0f, 960.0f, 280.0f, 100.0f}, "プレイヤー");
    // The three pages share this rectangle and lie on top of one another, so they are readable
    // only one at a time. It spans 200 to 940, between the close button, which ends at 170, and
    // the tabs, which start at 960.
    const Rect page {0.0f, 200.0f, 960.0f, 740.0f};

    engine::Node& story = build::Box("StoryTabPage", window, page);
    parts.storyTabGo = &story;
    build::Label("TypeSpeedCaption", story, {40.0f, 640.0f, 300.0f, 60.0f}, "文字送り速度", 32);
    // The track starts 10 above its caption so that their middles meet: 650 + 20 and 640 + 30 are
    // both 670. The other slider rows follow the same pattern.
    parts.typeSpeedSlider = &MakeSlider("TypeSpeedSlider", story, {360.0f, 650.0f, 400.0f, 40.0f});
    parts.typeSpeedLabel = &build::Label("TypeSpeedLabel", story, {780.0f, 640.0f, 160.0f, 60.0f}, "", 32);
    build::Label("TextSpeedCaption", story, {40.0f, 540.0f, 300.0f, 60.0f}, "オート速度", 32);
    parts.textSpeedSlider = &MakeSlider("TextSpeedSlider", story, {360.0f, 550.0f, 400.0f, 40.0f});
    parts.textSpeedLabel = &build::Label("TextSpeedLabel", story, {780.0f, 540.0f, 160.0f, 60.0f}, "", 32);
    // A dark backing for the preview text, which is inset by 40: 80 to 880 within 40 to 920, and
    // 100 to 440 within 60 to 480.
    build::Panel("PreviewWindow", story, {40.0f, 60.0f, 880.0f, 420.0f}, {0.1f, 0.1f, 0.15f, 0.8f})
        .SetRaycastTarget(false);
    parts.textSpeedPreview = &build::Label("TextSpeedPreview", story, {80.0f, 100.0f, 800.0f, 340.0f}, "", 36);
    // Lets markup in the preview text act as formatting instead of appearing as characters.
    parts.textSpeedPreview->SetSupportRichText(true);

    engine::Node& sound = build::Box("SoundTabPage", window, page);
    parts.soundTabGo = &sound;
    build::Label("BgmCaption", sound, {40.0f, 600.0f, 200.0f, 60.0f}, "BGM", 32);
    parts.bgmVolumeSlider = &MakeSlider("BgmVolumeSlider", sound, {260.0f, 610.0f, 400.0f, 40.0f});
    parts.bgmVolumeLabel = &build::Label("BgmVolumeLabel", sound, {680.0f, 600.0f, 120.0f, 60.0f}, "", 32);
    // Both faces carry the same "ON/OFF" text, so the colour is what tells the state.
    parts.bgmToggleView = &Toggle("BgmToggle", sound, {810.0f, 590.0f, 120.0f, 80.0f}, "ON/OFF");
    build::Label("SeCaption", sound, {40.0f, 440.0f, 200.0f, 60.0f}, "SE", 32);
    parts.seVolumeSlider = &MakeSlider("SeVolumeSlider", sound, {260.0f, 450.0f, 400.0f, 40.0f});
    parts.seVolumeLabel = &build::Label("SeVolumeLabel", sound, {680.0f, 440.0f, 120.0f, 60.0f}, "", 32);
    parts.seToggleView = &Toggle("SeToggle", sound, {810.0f, 430.0f, 120.0f, 80.0f}, "ON/OFF");

    engine::Node& player = build::Box("PlayerTabPage", window, page);
    parts.playerTabGo = &player;
    build::Label("NameCaption", player, {40.0f, 620.0f, 880.0f, 60.0f}, "名前", 32);
    // Kanji stands above kana in the same two columns, 40 to 460 and 500 to 920, with the kana in
    // a smaller font.
    parts.kanjiSeiLabel = &build::Label("KanjiSeiLabel", player, {40.0f, 520.0f, 420.0f, 80.0f}, "", 44);
    parts.kanjiMeiLabel = &build::Label("KanjiMeiLabel", player, {500.0f, 520.0f, 420.0f, 80.0f}, "", 44);
    parts.kanaSeiLabel = &build::Label("KanaSeiLabel", player, {40.0f, 440.0f, 420.0f, 60.0f}, "", 32);
    parts.kanaMeiLabel = &build::Label("KanaMeiLabel", player, {500.0f, 440.0f, 420.0f, 60.0f}, "", 32);
    parts.nameSettingButton
        = &supportbuild::TextButton("NameSettingButton", player, {300.0f, 220.0f, 360.0f, 120.0f}, "名前を変更");

    parts.closeButton = &supportbuild::TextButton("CloseButton", window, {300.0f, 50.0f, 360.0f, 120.0f}, "閉じる");
    // No animator is added to this root, so this template has no fade states for its view to play.
    auto& view = root.AddComponent<SystemSettingDialogView>();
    Finish(frame, view);
    view.SetParts(parts);
}

} // namespace ostrel
