/*
 * Builds the settings dialog from its template and redraws it from SaveData. LoadAsync
 * instantiates the view, checks that SetParts has filled in the parts and only then calls
 * Initialize, so the rest of the code uses them without null checks. The Update methods copy
 * stored settings into the controls and never write any back. UpdateStoryTab also starts
 * PreviewLoop, a background task that _previewCts ends when a newer one starts or the view is
 * destroyed.
 */
#include "support/SystemSettingDialogView.h"

#include "support/SystemSettingValues.h"

#include "savedata/SaveData.h"

#include "story/Typewriter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/rx/Merge.h"

#include <stdexcept>
#include <string>

namespace ostrel {

engine::Task<SystemSettingDialogView*> SystemSettingDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<SystemSettingDialogView>();
    if (!view || !view->_closeButton || !view->_closePointerDownTrigger || !view->_storyTabGo || !view->_soundTabGo
        || !view->_playerTabGo || !view->_storyTabView || !view->_soundTabView || !view->_playerTabView
        || !view->_bgmVolumeSlider || !view->_bgmVolumeLabel || !view->_bgmToggleView || !view->_seVolumeSlider
        || !view->_seVolumeLabel || !view->_seToggleView || !view->_textSpeedPreview || !view->_typeSpeedSlider
        || !view->_typeSpeedLabel || !view->_textSpeedSlider || !view->_textSpeedLabel || !view->_kanjiSeiLabel
        || !view->_kanjiMeiLabel || !view->_kanaSeiLabel || !view->_kanaMeiLabel || !view->_nameSettingButton)
        throw std::runtime_error("the template \"" + std::string(PrefabPath) + "\" lacks a part");
    view->Initialize();
    co_return view;
}

// A null is stored as it is and only caught by LoadAsync, so a part added to Parts needs both a
// line here and one in that check.
void SystemSettingDialogView::SetParts(const Parts& parts)
{
    _closeButton = parts.closeButton;
    _closePointerDownTrigger = parts.closePointerDownTrigger;
    _storyTabGo = parts.storyTabGo;
    _soundTabGo = parts.soundTabGo;
    _playerTabGo = parts.playerTabGo;
    _storyTabView = parts.storyTabView;
    _soundTabView = parts.soundTabView;
    _playerTabView = parts.playerTabView;
    _bgmVolumeSlider = parts.bgmVolumeSlider;
    _bgmVolumeLabel = parts.bgmVolumeLabel;
    _bgmToggleView = parts.bgmToggleView;
    _seVolumeSlider = parts.seVolumeSlider;
    _seVolumeLabel = parts.seVolumeLabel;
    _seToggleView = parts.seToggleView;
    _textSpeedPreview = parts.textSpeedPreview;
    _typeSpeedSlider = parts.typeSpeedSlider;
    _typeSpeedLabel = parts.typeSpeedLabel;
    _textSpeedSlider = parts.textSpeedSlider;
    _textSpeedLabel = parts.textSpeedLabel;
    _kanjiSeiLabel = parts.kanjiSeiLabel;
    _kanjiMeiLabel = parts.kanjiMeiLabel;
    _kanaSeiLabel = parts.kanaSeiLabel;
    _kanaMeiLabel = parts.kanaMeiLabel;
    _nameSettingButton = parts.nameSettingButton;
}

void SystemSettingDialogView::Initialize()
{
    _storyTabView->SetIsOn(true);
    _storyTabGo->SetActive(true);
    _soundTabView->SetIsOn(false);
    _soundTabGo->SetActive(false);
    _playerTabView->SetIsOn(false);
    _playerTabGo->SetActive(false);
    UpdateSoundTab();
    UpdateStoryTab();
    UpdatePlayerTab();
    DialogView::Initialize();
}

void SystemSettingDialogView::UpdateSoundTab()
{
    // Without notifying: the handlers that call this must not run again for their own update.
    _bgmVolumeSlider->SetValueWithoutNotify(SaveData::BgmVolume());
    // Toggle and label read the slider back instead of the save data, so the three agree on one
    // value. A stored 0.5 gives an on toggle and "50%".
    _bgmToggleView->SetIsOn(SystemSettingValues::IsSoundOn(_bgmVolumeSlider->Value()));
    _bgmVolumeLabel->SetText(SystemSettingValues::VolumeLabel(_bgmVolumeSlider->Value()));
    _seVolumeSlider->SetValueWithoutNotify(SaveData::SeVolume());
    _seToggleView->SetIsOn(SystemSettingValues::IsSoundOn(_seVolumeSlider->Value()));
    _seVolumeLabel->SetText(SystemSettingValues::VolumeLabel(_seVolumeSlider->Value()));
}

void SystemSettingDialogView::UpdateStoryTab()
{
    _typeSpeedSlider->SetValueWithoutNotify(SaveData::TypeSpeed());
    _typeSpeedLabel->SetText(SystemSettingValues::GetSpeedText(_typeSpeedSlider->Value()));
    _textSpeedSlider->SetValueWithoutNotify(SaveData::TextSpeed());
    _textSpeedLabel->SetText(SystemSettingValues::GetSpeedText(_textSpeedSlider->Value()));
    // The old loop is cancelled first, or two loops would write to the same preview text. The new
    // loop gets a source of its own, which that cancellation does not reach. Starting over is
    // needed because the loop reads the pause length only once.
    _previewCts->Cancel();
    _previewCts = std::make_unique<engine::CancellationTokenSource>();
    PreviewLoop(_previewCts->Token()).Forget();
}

void SystemSettingDialogView::UpdatePlayerTab()
{
    std::shared_ptr<SaveData> saveData = SaveData::Instance();
    _kanjiSeiLabel->SetText(saveData->KanjiSeiName());
    _kanjiMeiLabel->SetText(saveData->KanjiMeiName());
    _kanaSeiLabel->SetText(saveData->KanaSeiName());
    _kanaMeiLabel->SetText(saveData->KanaMeiName());
}

// Compares by address, so the tab must be one of this view's own three; with another toggle, all
// pages would be hidden.
void SystemSettingDialogView::SetActiveTab(SystemSettingDialogToggleView& tab)
{
    const std::pair<SystemSettingDialogToggleView*, engine::Node*> tabs[] = {{_soundTabView.Get(), _soundTabGo.Get()},
        {_storyTabView.Get(), _storyTabGo.Get()}, {_playerTabView.Get(), _playerTabGo.Get()}};
    for (const auto& [view, page] : tabs) {
        view->SetIsOn(view == &tab);
        page->SetActive(view == &tab);
    }
}

engine::Observable<engine::Unit> SystemSettingDialogView::CloseEvent() const
{
    // AsUnitObservable drops the pointer data, so both streams carry the same type into the merge.
    return engine::Merge(
        _closeButton->OnClickObservable(), _closePointerDownTrigger->OnPointerDownAsObservable().AsUnitObservable());
}

void SystemSettingDialogView::OnDestroy()
{
    // Ends the preview loop, which would otherwise sit in its delay after the view is gone.
    _previewCts->Cancel();
    DialogView::OnDestroy();
}

engine::Task<void> SystemSettingDialogView::PreviewLoop(engine::CancellationToken token)
{
    // Nothing awaits this coroutine, so the view can be destroyed during a delay; self tells after
    // each one whether the members may still be touched.
    engine::ObjectPtr<SystemSettingDialogView> self = this;
    // Read once for the whole run, while the typing delay is read again each round. 1.5 s becomes
    // 1500 ms.
    const int pauseMilliseconds = static_cast<int>(SaveData::TextSpeedSec() * 1000.0f);
    const Typewriter typewriter {std::string(PreviewText)};
    try {
        while (self && !token.IsCancellationRequested()) {
            // The story's text window rule, without its tap marker and without waiting for a tap.
            const int delay = SaveData::TypeSpeedMilliSec();
            // Index of the last character shown, -1 for none. With a length of 3 the typing ends
            // at index 2, where Prefix(3) is the full text.
            int index = -1;
            _textSpeedPreview->SetText("");
            while (index < typewriter.Length() - 1) {
                index = typewriter.NextIndex(index);
                _textSpeedPreview->SetText(typewriter.Prefix(index + 1));
                // Leaves before the typing delay, so the finished text is followed by the pause
                // alone.
                if (index == typewriter.Length() - 1)
                    break;
                co_await engine::Delay(delay, false, token);
                if (!self)
                    co_return;
            }
            co_await engine::Delay(pauseMilliseconds, false, token);
        }
    } catch (const engine::OperationCanceledException&) {
        // A newer preview or the view's end took over.
    }
}

} // namespace ostrel
