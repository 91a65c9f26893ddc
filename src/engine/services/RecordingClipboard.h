#pragma once

#include "engine/services/Clipboard.h"

#include <vector>

namespace engine {

// A clipboard in memory that remembers every text put on it, for tests.
class RecordingClipboard final : public Clipboard {
public:
    void SetText(std::string text) override { copied.push_back(std::move(text)); }
    std::string GetText() const override { return copied.empty() ? std::string() : copied.back(); }

    std::vector<std::string> copied;
};

} // namespace engine
