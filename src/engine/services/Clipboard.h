#pragma once

#include <memory>
#include <string>

namespace engine {

// The device's clipboard of text. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void SetText(std::string text) = 0;
    virtual std::string GetText() const = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<Clipboard> Current();
    static std::shared_ptr<Clipboard> Install(std::shared_ptr<Clipboard> clipboard);
};

} // namespace engine
