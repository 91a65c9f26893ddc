#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Opens a URL with the platform's opener: a store page, a help page, a mail to compose. Only
// https:, http: and mailto: URLs are handed on, their scheme written in any case. The process-wide instance is a
// RecordingUrlOpener until another is installed.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False, and nothing opened, for a URL of another scheme.
    bool OpenURL(const std::string& url);

    static std::shared_ptr<UrlOpener> Current();
    // Installs an opener and returns the previous one, so a test can put it back.
    static std::shared_ptr<UrlOpener> Install(std::shared_ptr<UrlOpener> opener);

protected:
    virtual void Open(const std::string& url) = 0;
};

// Keeps the URLs it was asked to open, in order, instead of leaving the program.
class RecordingUrlOpener final : public UrlOpener {
public:
    const std::vector<std::string>& Opened() const { return _opened; }

protected:
    void Open(const std::string& url) override { _opened.push_back(url); }

private:
    std::vector<std::string> _opened;
};

} // namespace engine
