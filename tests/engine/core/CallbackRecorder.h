/*
 * Turns lifecycle callbacks into log entries and then runs an optional hook, so that a test can
 * compare the order of calls and also act or throw in the middle of one. The log is held by
 * reference and must outlive the component, because destroying the component writes to it too.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::testing {

// Writes "label:Callback" to a shared log for every callback; a hook can act on one.
class CallbackRecorder : public Component {
public:
    CallbackRecorder(std::vector<std::string>& log, std::string label) : _log(log), _label(std::move(label)) { }

    std::function<void(const std::string& callback)> hook;

protected:
    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnFirstUpdate() override { Record("OnFirstUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const std::string& callback)
    {
        // Logged before the hook runs, so the entry is there even when the hook throws.
        _log.push_back(_label + ":" + callback);
        if (hook)
            hook(callback);
    }

    std::vector<std::string>& _log;
    std::string _label;
};

} // namespace engine::testing
