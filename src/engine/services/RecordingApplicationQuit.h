#pragma once

#include "engine/services/ApplicationQuit.h"

namespace engine {

// Remembers the requests, for tests.
class RecordingApplicationQuit final : public ApplicationQuit {
public:
    void Quit() override { ++quitCount; }

    int quitCount = 0;
};

} // namespace engine
