#pragma once

#include "engine/services/ShareSheet.h"

#include <filesystem>

namespace engine {

// A share sheet that puts every share into an outbox folder: "NNNNNN.json" with the text and
// URL, and beside it a copy of the picture under the same number with the picture's own
// extension. The JSON file is written last, so a share whose JSON is there is whole. A share
// that cannot be written is reported on the log and lost, as a share sheet that fails to open
// tells the application nothing.
class OutboxShareSheet final : public ShareSheet {
public:
    // A picture larger than this is not copied and the share is dropped.
    static constexpr size_t MaxImageBytes = 64u << 20;

    explicit OutboxShareSheet(std::filesystem::path folder);

    void Share(ShareContent content) override;

    const std::filesystem::path& Folder() const { return _folder; }

private:
    int NextNumber() const;

    std::filesystem::path _folder;
};

} // namespace engine
