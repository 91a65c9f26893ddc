// Authoring sheets: CSV and TSV cells, then the sheet import into a story. A story imported
// from a sheet survives the scenario file's encoding.

#include "FuzzInput.h"

#include "masterdata/scenario/ScenarioImportError.h"
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/Story.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (char delimiter : {',', '\t'}) {
        try {
            ostrel::SpreadSheet sheet = ostrel::SpreadSheetReader::Parse(fuzz::Text(data, size), delimiter);
            ostrel::Story story = ostrel::Story::ParseSpreadSheet(sheet);
            std::vector<uint8_t> encoded = story.Encode();
            fuzz::Require(ostrel::Story::Decode(encoded).Encode() == encoded, "an imported story encodes stably");
        } catch (const ostrel::ScenarioImportError&) {
        }
    }
    return 0;
}
