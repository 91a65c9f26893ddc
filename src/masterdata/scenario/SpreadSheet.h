#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// An authoring sheet as rows of cells; a cell is a text or none.
using SpreadSheetCell = std::optional<std::string>;
using SpreadSheetRow = std::vector<SpreadSheetCell>;
using SpreadSheet = std::vector<SpreadSheetRow>;

} // namespace ostrel
