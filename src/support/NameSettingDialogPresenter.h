#pragma once

#include "support/NameSettingDialogView.h"

#include "framework/AssetMap.h"
#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <memory>
#include <string>
#include <utility>

namespace ostrel {

// Sets the heroine's family and given names in kanji and kana, saved through the server. It
// takes no parameters and returns nothing; closing with unsaved changes asks first.
class NameSettingDialogPresenter final : public DialogPresenter {
public:
    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnInput(const std::pair<NameSettingDialogInputType, std::string>& input);
    void UpdateView();
    bool Validate() const;
    engine::Task<void> OnOkAsync();
    engine::Task<void> OnCloseAsync();

    engine::ObjectPtr<NameSettingDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    std::shared_ptr<AssetMap> _assetMap;
    std::string _kanjiSei = "霧野";
    std::string _kanjiMei = "灯里";
    std::string _kanaSei = "きりの";
    std::string _kanaMei = "あかり";
};

} // namespace ostrel
