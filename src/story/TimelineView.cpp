/*
 * Loads a timeline template as the single current instance, reports its pauses to subscribers and
 * resumes it. The reactor's pause callback sets a stopped flag and then notifies a subject; both
 * live in a shared state that the callbacks hold weakly, so a callback that outlives the view does
 * nothing. Loading and resuming clear the flag.
 */
#include "story/TimelineView.h"

#include "engine/async/Cancellation.h"
#include "engine/rx/EmptyStreamException.h"
#include "engine/scene/GameObjectTemplate.h"

#include <stdexcept>

namespace ostrel {

TimelineView::TimelineView() : _stop(std::make_shared<StopState>())
{
}

engine::Observable<engine::Unit> TimelineView::StoppedObservable() const
{
    // Runs at each subscription, not when the observable is made, so it sees the flag as it is
    // then. Subscribing does not clear the flag: later subscribers get the same pause until the
    // next load or resume.
    return engine::Observable<engine::Unit>(
        [weak = std::weak_ptr<StopState>(_stop)](
            std::shared_ptr<engine::Observer<engine::Unit>> observer) -> engine::DisposablePtr {
            auto stop = weak.lock();
            if (!stop)
                return engine::Disposable::Empty();
            if (stop->stopped)
                observer->OnNext(engine::Unit {});
            return stop->subject.Subscribe(std::move(observer));
        });
}

void TimelineView::LoadTimeline(const std::string& path, const IAssetMap& assetMap)
{
    auto prefab = assetMap.GetAsset<engine::GameObjectTemplate>(path);
    // Checked before the old instance is destroyed, so a wrong path leaves the current sequence in
    // place.
    if (!prefab)
        throw std::runtime_error("no timeline template at \"" + path + "\" in the story's assets");
    DestroyCurrentGo();
    _stop->stopped = false;
    engine::Node& instance = prefab->Instantiate(&GetNode());
    _currentGo = instance;
    _timelinePlayer = instance.GetComponentInChildren<engine::PlayableDirector>(true);
    _signalReactor = instance.GetComponentInChildren<Timelines::SignalReactor>(true);
    if (_signalReactor) {
        _signalReactor->OnPause = [weak = std::weak_ptr<StopState>(_stop)] {
            if (auto stop = weak.lock()) {
                // Set before notifying: a subscriber may call Resume from within OnNext, and
                // setting the flag afterwards would undo its reset.
                stop->stopped = true;
                stop->subject.OnNext();
            }
        };
    }
}

engine::Task<void> TimelineView::WaitForTap()
{
    engine::ObjectPtr<TimelineView> self(this);
    if (!_tapScreen || !_tapScreenTrigger)
        throw std::logic_error("the timeline view has no tap screen");
    _tapScreen->SetActive(true);
    try {
        co_await _tapScreenTrigger->OnPointerDownAsObservable().FirstAsync();
    } catch (const engine::EmptyStreamException&) {
        // The tap screen went with the view.
        throw engine::OperationCanceledException();
    }
    // The view may have gone during the wait, so self is tested before the member is read.
    if (self && _tapScreen)
        _tapScreen->SetActive(false);
}

void TimelineView::Resume()
{
    // Cleared before the player resumes, so that a pause reached during that call is not wiped
    // out.
    _stop->stopped = false;
    if (_timelinePlayer && _timelinePlayer->State() == engine::DirectorState::Paused)
        _timelinePlayer->Resume();
}

void TimelineView::DestroyCurrentGo()
{
    // A reactor whose instance is going must not report for the next one meanwhile.
    if (_signalReactor)
        _signalReactor->OnPause = nullptr;
    if (_currentGo)
        engine::Destroy(*_currentGo);
    // Emptied at once, so the getters do not hand out the old instance. The stopped flag is left
    // alone; LoadTimeline resets it.
    _currentGo.Reset();
    _timelinePlayer.Reset();
    _signalReactor.Reset();
}

} // namespace ostrel
