#pragma once

#include "framework/ButtonView.h"
#include "framework/DialogView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include "story/CharacterView.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerClickTrigger.h"

#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

enum class NameSettingDialogInputType : int32_t { KanjiSei = 0, KanjiMei = 1, KanaSei = 2, KanaMei = 3 };

// The heroine's four names in their fields, reported when an edit ends.
class NameSettingDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/NameSettingDialogView";
    static constexpr std::string_view AppearAnimationName = "NameSettingDialogView_appear";
    static constexpr std::string_view CloseAnimationName = "NameSettingDialogView_close";
    // The character whose pictures the dialog loads.
    static constexpr int32_t CharacterAssetSettingId = 1001;

    struct Parts {
        engine::Animator* animator = nullptr;
        ButtonView* okButton = nullptr;
        engine::PointerClickTrigger* closePointerClickTrigger = nullptr;
        // Left as the template sets it up.
        CharacterView* characterView = nullptr;
        engine::InputField* kanjiSeiInput = nullptr;
        engine::InputField* kanjiMeiInput = nullptr;
        engine::InputField* kanaSeiInput = nullptr;
        engine::InputField* kanaMeiInput = nullptr;
    };

    // The pictures of the dialog's character; a missing master row throws.
    static void RequireAssets(IAssetRequestHandler& handler);
    static engine::Task<NameSettingDialogView*> LoadAsync();

    // Hidden until shown; each field reports its text when an edit ends.
    void Initialize(IAssetMap& assetMap);
    // The fields show the names without raising change events; the kana fields shrink their
    // font for long names; OK is pressable only when valid.
    void UpdateInput(const std::string& kanjiSei, const std::string& kanjiMei, const std::string& kanaSei,
        const std::string& kanaMei, bool valid);

    engine::Observable<engine::Unit> CloseEvent() const;
    engine::Observable<engine::Unit> OkEvent() const { return _okButton->OnClickObservable(); }
    engine::Observable<std::pair<NameSettingDialogInputType, std::string>> InputEvent() const
    {
        return _inputSubject.AsObservable();
    }

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<ButtonView> _okButton;
    engine::ObjectPtr<engine::PointerClickTrigger> _closePointerClickTrigger;
    engine::ObjectPtr<CharacterView> _characterView;
    engine::ObjectPtr<engine::InputField> _kanjiSeiInput;
    engine::ObjectPtr<engine::InputField> _kanjiMeiInput;
    engine::ObjectPtr<engine::InputField> _kanaSeiInput;
    engine::ObjectPtr<engine::InputField> _kanaMeiInput;
    engine::Subject<std::pair<NameSettingDialogInputType, std::string>> _inputSubject;
};

} // namespace ostrel
