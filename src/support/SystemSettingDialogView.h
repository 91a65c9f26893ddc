#pragma once

#include "support/SystemSettingDialogToggleView.h"

#include "framework/ButtonView.h"
#include "framework/DialogView.h"

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string_view>

namespace ostrel {

// The reading and sound settings in three tabs (story, sound, player), with a typing preview
// that follows the speeds as they are set.
class SystemSettingDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/SystemSettingDialogView";
    // Two sentences of narration on two lines, 47 characters.
    static constexpr std::string_view PreviewText
        = "窓の外では、朝からの雨が静かに降り続いている。\n傘を持たずに来たことを、私は少しだけ後悔した。";

    struct Parts {
        ButtonView* closeButton = nullptr;
        engine::PointerDownTrigger* closePointerDownTrigger = nullptr;
        engine::Node* storyTabGo = nullptr;
        engine::Node* soundTabGo = nullptr;
        engine::Node* playerTabGo = nullptr;
        SystemSettingDialogToggleView* storyTabView = nullptr;
        SystemSettingDialogToggleView* soundTabView = nullptr;
        SystemSettingDialogToggleView* playerTabView = nullptr;
        engine::Slider* bgmVolumeSlider = nullptr;
        engine::Text* bgmVolumeLabel = nullptr;
        SystemSettingDialogToggleView* bgmToggleView = nullptr;
        engine::Slider* seVolumeSlider = nullptr;
        engine::Text* seVolumeLabel = nullptr;
        SystemSettingDialogToggleView* seToggleView = nullptr;
        engine::Text* textSpeedPreview = nullptr;
        engine::Slider* typeSpeedSlider = nullptr;
        engine::Text* typeSpeedLabel = nullptr;
        engine::Slider* textSpeedSlider = nullptr;
        engine::Text* textSpeedLabel = nullptr;
        engine::Text* kanjiSeiLabel = nullptr;
        engine::Text* kanjiMeiLabel = nullptr;
        engine::Text* kanaSeiLabel = nullptr;
        engine::Text* kanaMeiLabel = nullptr;
        ButtonView* nameSettingButton = nullptr;
    };

    // Made from the template and initialised.
    static engine::Task<SystemSettingDialogView*> LoadAsync();

    // The story tab first; every tab drawn from the stored settings; then hidden until shown.
    void Initialize() override;
    // Sliders, labels and toggles of the volumes from the stored settings.
    void UpdateSoundTab();
    // Sliders and names of the speeds from the stored settings, and the preview started over.
    void UpdateStoryTab();
    // The player's four names.
    void UpdatePlayerTab();
    // Only the given tab on and its page shown.
    void SetActiveTab(SystemSettingDialogToggleView& tab);

    // The close button's clicks and presses on the close area.
    engine::Observable<engine::Unit> CloseEvent() const;

    SystemSettingDialogToggleView& StoryTabView() const { return *_storyTabView; }
    SystemSettingDialogToggleView& SoundTabView() const { return *_soundTabView; }
    SystemSettingDialogToggleView& PlayerTabView() const { return *_playerTabView; }
    engine::Node& StoryTabGo() const { return *_storyTabGo; }
    engine::Node& SoundTabGo() const { return *_soundTabGo; }
    engine::Node& PlayerTabGo() const { return *_playerTabGo; }
    engine::Slider& BgmVolumeSlider() const { return *_bgmVolumeSlider; }
    engine::Slider& SeVolumeSlider() const { return *_seVolumeSlider; }
    SystemSettingDialogToggleView& BgmToggleView() const { return *_bgmToggleView; }
    SystemSettingDialogToggleView& SeToggleView() const { return *_seToggleView; }
    engine::Slider& TypeSpeedSlider() const { return *_typeSpeedSlider; }
    engine::Slider& TextSpeedSlider() const { return *_textSpeedSlider; }
    engine::Text& TextSpeedPreview() const { return *_textSpeedPreview; }
    ButtonView& NameSettingButton() const { return *_nameSettingButton; }

    void SetParts(const Parts& parts);

protected:
    void OnDestroy() override;

private:
    engine::Task<void> PreviewLoop(engine::CancellationToken token);

    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<engine::PointerDownTrigger> _closePointerDownTrigger;
    engine::ObjectPtr<engine::Node> _storyTabGo;
    engine::ObjectPtr<engine::Node> _soundTabGo;
    engine::ObjectPtr<engine::Node> _playerTabGo;
    engine::ObjectPtr<SystemSettingDialogToggleView> _storyTabView;
    engine::ObjectPtr<SystemSettingDialogToggleView> _soundTabView;
    engine::ObjectPtr<SystemSettingDialogToggleView> _playerTabView;
    engine::ObjectPtr<engine::Slider> _bgmVolumeSlider;
    engine::ObjectPtr<engine::Text> _bgmVolumeLabel;
    engine::ObjectPtr<SystemSettingDialogToggleView> _bgmToggleView;
    engine::ObjectPtr<engine::Slider> _seVolumeSlider;
    engine::ObjectPtr<engine::Text> _seVolumeLabel;
    engine::ObjectPtr<SystemSettingDialogToggleView> _seToggleView;
    engine::ObjectPtr<engine::Text> _textSpeedPreview;
    // Cancels the running preview; ended with the view.
    std::unique_ptr<engine::CancellationTokenSource> _previewCts = std::make_unique<engine::CancellationTokenSource>();
    engine::ObjectPtr<engine::Slider> _typeSpeedSlider;
    engine::ObjectPtr<engine::Text> _typeSpeedLabel;
    engine::ObjectPtr<engine::Slider> _textSpeedSlider;
    engine::ObjectPtr<engine::Text> _textSpeedLabel;
    engine::ObjectPtr<engine::Text> _kanjiSeiLabel;
    engine::ObjectPtr<engine::Text> _kanjiMeiLabel;
    engine::ObjectPtr<engine::Text> _kanaSeiLabel;
    engine::ObjectPtr<engine::Text> _kanaMeiLabel;
    engine::ObjectPtr<ButtonView> _nameSettingButton;
};

} // namespace ostrel
