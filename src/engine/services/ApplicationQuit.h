#pragma once

#include <memory>

namespace engine {

// Ends the application. Main thread only.
class ApplicationQuit {
public:
    virtual ~ApplicationQuit() = default;

    virtual void Quit() = 0;

    // Until another is installed, one that asks the current frame loop's front end to end its
    // loop after this frame.
    static std::shared_ptr<ApplicationQuit> Current();
    // Null puts the loop's back.
    static std::shared_ptr<ApplicationQuit> Install(std::shared_ptr<ApplicationQuit> quit);
};

} // namespace engine
