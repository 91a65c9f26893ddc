#pragma once

#include <string_view>

namespace engine {

// What a layer of an Animator is playing, as read at one moment.
struct AnimatorStateInfo {
    // Hash of "Layer.State"; 0 when the layer plays nothing.
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    // Seconds into the state over the clip's length: 1 at the end of the first play, growing
    // past 1 as the state holds or loops. 1 for a state whose clip has no length or no clip.
    float normalizedTime = 0.0f;
    // The clip's length in seconds.
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    // Matches the full path ("Base Layer.Open") or the state's own name ("Open").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

} // namespace engine
