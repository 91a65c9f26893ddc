#pragma once

#include "story/StoryTitleAnimationDialogView.h"

#include "masterdata/records/MasterStory.h"
#include "masterdata/records/MasterSubChapter.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Cancellation.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

namespace ostrel {

// Plays a story's opening title ("StartOrFinish" true), which a tap skips, or its closing
// title, which always plays to its end; closes when the animation ends. The back key does
// nothing.
class StoryTitleAnimationDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        static constexpr const char* Story = "Story";
        static constexpr const char* SubChapter = "SubChapter";
        static constexpr const char* StartOrFinish = "StartOrFinish";
    };

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnDidAppear() override;
    // Also ends a running animation.
    void Dispose() override;

    engine::Task<void> PlayAnimationAsync();
    void OnTap();

private:
    void OnClose() { }

    engine::ObjectPtr<StoryTitleAnimationDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    MasterStory _story;
    MasterSubChapter _subChapter;
    bool _startOrFinish = false;
    engine::CancellationTokenSource _cancellationTokenSource;
};

} // namespace ostrel
