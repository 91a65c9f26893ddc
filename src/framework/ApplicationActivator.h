#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace ostrel {

class Application;

// Placed in the title scene: the first one creates the application object and starts it on
// the scene's root view; every later one (the title scene loaded again) removes itself.
class ApplicationActivator final : public engine::Component {
public:
    // The application this activator made; null for one that removed itself.
    const std::shared_ptr<Application>& GetApplication() const { return _application; }

protected:
    void OnCreate() override;
    // Disposes the application this activator made.
    void OnDestroy() override;

private:
    std::shared_ptr<Application> _application;
};

} // namespace ostrel
