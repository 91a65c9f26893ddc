#pragma once

#include "story/LogTextContent.h"
#include "story/StoryLogDialogView.h"

#include "framework/AssetMap.h"
#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <memory>
#include <vector>

namespace ostrel {

// The story log over the story player: shows the entries it is given and closes on its close
// button, its close area or the back key.
class StoryLogDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        // A std::vector<LogTextContent>, in reading order.
        static constexpr const char* LogTextContents = "LogTextContents";
    };

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

    void OnClose();

private:
    engine::ObjectPtr<StoryLogDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    std::shared_ptr<AssetMap> _assetMap;
};

} // namespace ostrel
