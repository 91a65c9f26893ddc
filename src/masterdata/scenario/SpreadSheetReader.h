#pragma once

#include "masterdata/scenario/SpreadSheet.h"

#include <filesystem>
#include <string_view>

namespace ostrel {

// Reads sheets exported as CSV or TSV: cells may be quoted with '"' (a doubled quote inside
// stands for one, line breaks inside are kept); rows end at "\n" or "\r\n". Every cell reads as
// a text, an empty one as the empty text. Throws ScenarioImportError on a quoted cell that is
// never closed or is followed by anything but a delimiter or the end of the row.
class SpreadSheetReader {
public:
    static SpreadSheet Parse(std::string_view text, char delimiter);
    // Tab-separated for a ".tsv" or ".tab" file, comma-separated otherwise; a UTF-8 byte-order
    // mark is skipped. Failures name the file: engine::FileError when it cannot be read.
    static SpreadSheet ReadFile(const std::filesystem::path& path);
};

} // namespace ostrel
