#pragma once

#include <memory>
#include <string>

namespace ostrel {

// The build's settings that the game API layer reads: where the API and the store page are,
// and the application's version text sent with every request. Installed at start-up from the
// build settings; tests install their own.
struct GameApiSettings {
    // Scheme and host, with an optional port, and no path.
    std::string apiBaseUrl = "https://api.ostrel.invalid";
    std::string storePageUrl = "https://store.ostrel.invalid/app";
    std::string applicationVersion = "1.0.0";

    static const GameApiSettings& Current();
    static void Install(GameApiSettings settings);
};

} // namespace ostrel
