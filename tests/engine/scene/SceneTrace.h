/*
 * Writes component callbacks into a vector owned by the test, stamped with the node's name and the
 * current frame, so order and timing can be compared as plain text.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace engine::testing {

// Records "node:callback@frame" for the callbacks the scene tests care about.
class Traced : public Component {
public:
    explicit Traced(std::vector<std::string>& trace) : _trace(trace) { }

protected:
    void OnCreate() override { Record("create"); }
    void OnFirstUpdate() override { Record("first-update"); }
    void OnDestroy() override { Record("destroy"); }

private:
    void Record(const char* what)
    {
        _trace.push_back(GetNode().Name() + ":" + what + "@" + std::to_string(Loop().GetTime().FrameCount()));
    }

    // Destruction records too, so the vector must outlive every node holding this component.
    std::vector<std::string>& _trace;
};

} // namespace engine::testing
