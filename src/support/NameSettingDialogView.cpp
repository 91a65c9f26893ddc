/*
 * Turns the template's name fields, OK button and close area into events for a presenter, and
 * plays the appear and close animations. LoadAsync makes the view and checks its parts, Initialize
 * then connects the fields, and UpdateInput writes names and validity back to the controls.
 * Handlers and coroutines hold an ObjectPtr to the view and test it before going on, because the
 * view can be destroyed while they wait.
 */
#include "support/NameSettingDialogView.h"

#include "support/NameSettingRules.h"

#include "framework/AnimatorExitNotifier.h"

#include "masterdata/MasterManager.h"

#include "engine/rx/AddTo.h"

#include <stdexcept>

namespace ostrel {

void NameSettingDialogView::RequireAssets(IAssetRequestHandler& handler)
{
    const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
    // Tested before the lookup, so missing master data gives a readable error instead of a null
    // dereference.
    if (!database)
        throw std::runtime_error("the name setting dialog needs the master data");
    database->MasterCharacterAssetSettingTable().FindById(CharacterAssetSettingId).RequireAssets(handler);
}

engine::Task<NameSettingDialogView*> NameSettingDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<NameSettingDialogView>();
    // The character view is not part of this test, so a template without one still loads.
    if (!view || !view->_animator || !view->_okButton || !view->_closePointerClickTrigger || !view->_kanjiSeiInput
        || !view->_kanjiMeiInput || !view->_kanaSeiInput || !view->_kanaMeiInput)
        throw std::runtime_error("the template \"" + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

void NameSettingDialogView::SetParts(const Parts& parts)
{
    _animator = parts.animator;
    _okButton = parts.okButton;
    _closePointerClickTrigger = parts.closePointerClickTrigger;
    _characterView = parts.characterView;
    _kanjiSeiInput = parts.kanjiSeiInput;
    _kanjiMeiInput = parts.kanjiMeiInput;
    _kanaSeiInput = parts.kanaSeiInput;
    _kanaMeiInput = parts.kanaMeiInput;
}

void NameSettingDialogView::Initialize(IAssetMap&)
{
    DialogView::Initialize();
    engine::ObjectPtr<NameSettingDialogView> self = this;
    const std::pair<engine::InputField*, NameSettingDialogInputType> fields[]
        = {{_kanjiSeiInput.Get(), NameSettingDialogInputType::KanjiSei},
            {_kanjiMeiInput.Get(), NameSettingDialogInputType::KanjiMei},
            {_kanaSeiInput.Get(), NameSettingDialogInputType::KanaSei},
            {_kanaMeiInput.Get(), NameSettingDialogInputType::KanaMei}};
    // The type is copied into the handler because the array is gone by the time an edit ends.
    // AddTo ties the subscription to the node, so it ends together with the view.
    for (const auto& [field, type] : fields)
        engine::AddTo(field->OnEndEditAsObservable().Subscribe([self, type = type](const std::string& text) {
            if (self)
                self->_inputSubject.OnNext({type, text});
        }),
            GetNode());
}

void NameSettingDialogView::UpdateInput(const std::string& kanjiSei, const std::string& kanjiMei,
    const std::string& kanaSei, const std::string& kanaMei, bool valid)
{
    _kanjiSeiInput->SetTextWithoutNotify(kanjiSei);
    _kanjiMeiInput->SetTextWithoutNotify(kanjiMei);
    for (const auto& [field, name] :
        {std::pair {_kanaSeiInput.Get(), &kanaSei}, std::pair {_kanaMeiInput.Get(), &kanaMei}}) {
        // The size follows the name about to be shown: "きりの" has 3 units and gets 40, while a name
        // of 5 units gets 32. A field without a text component just skips the sizing.
        if (engine::Text* text = field->TextComponent())
            text->SetFontSize(NameSettingRules::KanaFontSize(*name));
        field->SetTextWithoutNotify(*name);
    }
    _okButton->SetIsInteractable(valid);
}

engine::Observable<engine::Unit> NameSettingDialogView::CloseEvent() const
{
    return _closePointerClickTrigger->OnPointerClickAsObservable().AsUnitObservable();
}

engine::Task<void> NameSettingDialogView::AppearAsync()
{
    engine::ObjectPtr<NameSettingDialogView> self = this;
    co_await DialogView::AppearAsync();
    // The view may have gone during the base class's wait, so it is tested before its member is
    // read.
    if (self && _animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimationName));
}

engine::Task<void> NameSettingDialogView::DisappearAsync()
{
    engine::ObjectPtr<NameSettingDialogView> self = this;
    // The close animation runs before the base class's part, the reverse of AppearAsync, so the
    // window has faded out by the time the base class takes over.
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(CloseAnimationName));
    if (self)
        co_await DialogView::DisappearAsync();
}

} // namespace ostrel
