#pragma once

#include <string>

namespace engine {

// A call that a clip makes when its playback passes a time: functionName names what the
// receivers should do, stringParameter is handed to them.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

// Implemented by components that take animation events. Every receiver on the node of the
// animator that played the clip gets each event, after the animation phase's advance.
class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

} // namespace engine
