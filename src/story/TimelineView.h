#pragma once

#include "framework/IAssetMap.h"
#include "framework/SignalReactor.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/PointerDownTrigger.h"

#include <memory>
#include <string>

namespace ostrel {

// Hosts the full-screen timeline sequences of a story: one instance at a time, which plays until
// a pause signal, waits there, and is resumed by a later paragraph.
class TimelineView final : public engine::Component {
public:
    TimelineView();

    // One value each time the loaded sequence pauses at a signal. A pause that came since the
    // last LoadTimeline or Resume is handed at once to whoever subscribes after it, so a late
    // subscriber cannot miss it and wait for ever.
    engine::Observable<engine::Unit> StoppedObservable() const;

    // Replaces the instance loaded before with a new one of the template at the address in the
    // map; it plays as its template says. Throws std::runtime_error when the map lacks it.
    void LoadTimeline(const std::string& path, const IAssetMap& assetMap);
    // The next pointer down on the tap screen, shown only meanwhile. Cancelled when the view
    // goes first.
    engine::Task<void> WaitForTap();
    void Resume();
    void DestroyCurrentGo();

    engine::Node* CurrentGo() const { return _currentGo.Get(); }
    engine::PlayableDirector* TimelinePlayer() const { return _timelinePlayer.Get(); }
    engine::Node* TapScreen() const { return _tapScreen.Get(); }

    // Set by the template.
    void SetTapScreen(engine::Node& tapScreen, engine::PointerDownTrigger& tapScreenTrigger)
    {
        _tapScreen = tapScreen;
        _tapScreenTrigger = tapScreenTrigger;
    }

private:
    struct StopState {
        engine::Subject<engine::Unit> subject;
        // Paused since the last load or resume.
        bool stopped = false;
    };

    std::shared_ptr<StopState> _stop;
    engine::ObjectPtr<engine::Node> _currentGo;
    engine::ObjectPtr<engine::PlayableDirector> _timelinePlayer;
    engine::ObjectPtr<Timelines::SignalReactor> _signalReactor;
    engine::ObjectPtr<engine::Node> _tapScreen;
    engine::ObjectPtr<engine::PointerDownTrigger> _tapScreenTrigger;
};

} // namespace ostrel
