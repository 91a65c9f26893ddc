#pragma once

#include "story/MovieDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"
#include "engine/video/VideoPlayer.h"

#include <functional>

namespace ostrel {

// Plays the game's movie until its end. A tap on the movie or the back key pauses it and asks
// whether to quit. An opener may pass work to run once the dialog has loaded and before the
// movie starts.
class MovieDialogPresenter final : public DialogPresenter {
public:
    // The type of "PostLoadAsyncCallback".
    using PostLoadAsyncCallback = std::function<engine::Task<void>()>;

    struct ParameterKeys {
        static constexpr const char* PostLoadAsyncCallback = "PostLoadAsyncCallback";
    };

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    // Fails when the callback fails.
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnDidAppear() override;

    // The end of the movie: it stops and the dialog closes.
    void LoopPointReached(engine::VideoPlayer& videoPlayer);
    // Pauses and asks; the movie plays on unless the player chose to quit.
    engine::Task<void> OnClose();

private:
    engine::ObjectPtr<MovieDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
};

} // namespace ostrel
