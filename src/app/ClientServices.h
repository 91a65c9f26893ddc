#pragma once

#include <filesystem>

namespace ostrel {

// The phone services of a local install, each keeping its files under the data folder: the
// preference store, local notifications, the share sheet's outbox, attribution's event log,
// crash reports, the cloud's saved game, the clipboard, a simulated rewarded advertisement;
// and the player data's volumes for the sound managers.
class ClientServices {
public:
    static void Install(const std::filesystem::path& dataFolder);
};

} // namespace ostrel
