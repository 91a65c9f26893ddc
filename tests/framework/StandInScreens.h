#pragma once

#include "framework/CommonNavigatedPresenter.h"
#include "framework/CommonNavigatedView.h"
#include "framework/DialogPresenter.h"
#include "framework/DialogView.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneManager;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// What the stand-in screens did, in order ("TitlePresenter.LoadAsync", ...), with the frame.
struct CallTrace {
    struct Entry {
        std::string call;
        int64_t frame;
    };
    std::vector<Entry> entries;

    void Add(std::string call);
    bool Contains(const std::string& call) const;
    int Count(const std::string& call) const;
    std::optional<int64_t> FrameOf(const std::string& call) const;
    std::vector<std::string> Calls() const;
};

// How the stand-ins behave; reset for every test world.
struct StandInKnobs {
    // Title loads that fail before one succeeds.
    int titleLoadFailures = 0;
    // Frames each title load waits before it finishes.
    int titleLoadFrames = 0;
    bool titleMayClose = true;
    int storySelectLoadFailures = 0;
    int storySelectLoadFrames = 0;
    // Called inside the title's load step once it has waited (a server call, say).
    std::function<engine::Task<void>()> insideTitleLoad;
};

class StandInScreens {
public:
    static constexpr const char* TitleSceneName = "TitleScene";
    static void Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes);
    // Before any application starts: the registry is read-only from then on.
    static void RegisterPresenters();
    static CallTrace& Log();
    static StandInKnobs& Knobs();
};

// The title screen's stand-in: a root view in "TitleScene" with a button.
class TitleView final : public RootView {
public:
    static constexpr std::string_view SceneName = "TitleScene";
    std::optional<PresenterType> RootPresenterAttribute() const override;

    engine::Observable<engine::Unit> StartEvent() const { return _startButton->OnClickAsObservable(); }
    void SetStartButton(engine::Button* button) { _startButton = button; }

private:
    engine::ObjectPtr<engine::Button> _startButton;
};

class TitlePresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap> parameters) override;
    engine::Task<bool> AskCloseAsync() override;
    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;
    void OnDidAppear() override;
    void OnBackKey() override;
    void Dispose() override;

    // Runs a UI-event task, as a tap on one of its buttons would.
    template <class F> void Tap(F function) { ExecuteTask(std::move(function)); }

private:
    // The start button asks, and on OK opens the story select.
    engine::Task<void> OnStart();
};

// A page view built from "UI/Prefabs/<class>".
template <class Presenter> class StandInPageView : public CommonNavigatedView {
public:
    std::optional<PresenterType> CommonNavigatedPresenterAttribute() const override
    {
        return PresenterType::Of<Presenter>();
    }
};

// A page of the common root. Story select and gallery switch to the title on back; the
// plain page goes back one page, as the base does.
template <class Self> class StandInPage : public CommonNavigatedPresenter {
public:
    ostrel::CommonNavigatedView* CommonNavigatedView() const override { return _view.Get(); }
    ostrel::CommonNavigatedView* View() const override { return _view.Get(); }
    engine::Task<TransitionResult> LoadAsync(
        std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView* view) override;
    void OnDidAppear() override;
    void Dispose() override;

    std::optional<ParameterMap> loadedWith;

protected:
    engine::ObjectPtr<ostrel::CommonNavigatedView> _view;
};

class StorySelectPresenter;
class GalleryPresenter;
class PlainPagePresenter;

class StorySelectView final : public StandInPageView<StorySelectPresenter> {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySelectView";
};
class GalleryView final : public StandInPageView<GalleryPresenter> {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/GalleryView";
};
class PlainPageView final : public StandInPageView<PlainPagePresenter> {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/PlainPageView";
};

class StorySelectPresenter final : public StandInPage<StorySelectPresenter> {
public:
    using ViewType = StorySelectView;
    engine::Task<void> OnBack() override;
};
class GalleryPresenter final : public StandInPage<GalleryPresenter> {
public:
    using ViewType = GalleryView;
    engine::Task<void> OnBack() override;
};
class PlainPagePresenter final : public StandInPage<PlainPagePresenter> {
public:
    using ViewType = PlainPageView;
};

// A dialog whose view is built in code at once, closed by its subject; its own
// presenter-side steps are reachable for tests.
class CodeDialogView final : public DialogView {
public:
    static CodeDialogView& Build();
};

class CodeDialogPresenter : public DialogPresenter {
public:
    engine::Observable<engine::Unit> CloseEvent() const override { return close.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnDidAppear() override;
    void OnBackKey() override;
    void Dispose() override;

    template <class F> void Tap(F function) { ExecuteTask(std::move(function)); }

    // Named in the trace of its disposal.
    std::string name;
    engine::Subject<engine::Unit> close;
    std::optional<LocatorParameters> loadedWith;
    bool loadCalled = false;
    std::function<void(CodeDialogPresenter&)> onDidAppear;
    // The last dialog of this class that was loaded.
    static std::weak_ptr<CodeDialogPresenter>& Last();

private:
    engine::ObjectPtr<CodeDialogView> _view;
};

} // namespace ostrel
