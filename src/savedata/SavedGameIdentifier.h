#pragma once

#include <string>

namespace ostrel {

// The one cloud saved game of this application.
class SavedGameIdentifier {
public:
    SavedGameIdentifier() = delete;

    // "global_id_" and the build's application id with every "." as "_".
    static std::string Name();
};

} // namespace ostrel
