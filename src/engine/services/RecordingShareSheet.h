#pragma once

#include "engine/services/ShareSheet.h"

#include <vector>

namespace engine {

// Remembers every share, for tests.
class RecordingShareSheet final : public ShareSheet {
public:
    void Share(ShareContent content) override { shared.push_back(std::move(content)); }

    std::vector<ShareContent> shared;
};

} // namespace engine
