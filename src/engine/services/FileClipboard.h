#pragma once

#include "engine/services/Clipboard.h"

#include <filesystem>

namespace engine {

// A clipboard kept in a file readable by the user alone, standing for the system's on a
// machine without a desktop: what the player copies can be read there. A text that cannot be
// written is reported on the log and not copied.
class FileClipboard final : public Clipboard {
public:
    static constexpr size_t MaxTextBytes = 1 << 20;

    explicit FileClipboard(std::filesystem::path file);

    void SetText(std::string text) override;
    // Empty when nothing was copied or the file cannot be read.
    std::string GetText() const override;

private:
    std::filesystem::path _file;
};

} // namespace engine
