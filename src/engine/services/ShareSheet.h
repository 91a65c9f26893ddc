#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct ShareContent {
    std::string text;
    std::optional<std::string> url;
    // A picture file to share with the text.
    std::optional<std::filesystem::path> imagePath;

    bool operator==(const ShareContent&) const = default;
};

// The device's share sheet. Share hands the content over and returns at once: what the player
// does with it is not reported. Main thread only.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual void Share(ShareContent content) = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<ShareSheet> Current();
    static std::shared_ptr<ShareSheet> Install(std::shared_ptr<ShareSheet> sheet);
};

} // namespace engine
