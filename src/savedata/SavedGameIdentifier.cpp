/*
 * Builds the saved game's name from the application id, so "a.b.c" gives "global_id_a_b_c";
 * another id means another saved game.
 */
#include "savedata/SavedGameIdentifier.h"

#include "framework/BuildSettings.h"

#include <algorithm>

namespace ostrel {

std::string SavedGameIdentifier::Name()
{
    std::string application = BuildSettings::Current()->Get("ApplicationId");
    std::replace(application.begin(), application.end(), '.', '_');
    return "global_id_" + application;
}

} // namespace ostrel
