#pragma once

#include "ArtSources.h"
#include "MasterSources.h"

#include <set>
#include <string>

namespace ostrel::content {

// Checks the master rows as the screens will use them, so that a row naming a row that does
// not exist, a picture that is not drawn or a sheet not written is reported at its cell when
// the content is built, not when a screen fails to open. Throws ContentError at the first fault.
class MasterCheck {
public:
    static void Check(
        const MasterSources& master, const ArtSources& art, const std::set<std::string, std::less<>>& sheetNames);
};

} // namespace ostrel::content
