#pragma once

#include "ArtSources.h"
#include "MasterSources.h"

#include "masterdata/scenario/SpreadSheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::content {

// A scenario sheet as read, before it becomes a story.
struct ScenarioSheet {
    std::filesystem::path path;
    std::string name; // the SheetName of its story
    SpreadSheet cells;
};

// Checks every cell of a scenario sheet as the story player will read it: the codes of
// characters, backgrounds, music and sounds, the effects and their values, the fades, the
// choices and the conditions on them. Throws ContentError at the first fault.
class ScenarioCheck {
public:
    static void Check(const ScenarioSheet& sheet, const MasterSources& master, const ArtSources& art);

    // Why a fade string does not fit the story player's grammar, or nothing when it does.
    static std::optional<std::string> FadeProblem(std::string_view fade);
};

} // namespace ostrel::content
