// ostrel-scenario: authoring tool for scenario files.
#include "cli/CommandLine.h"
#include "cli/ProgressLine.h"
#include "engine/io/FileError.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Json.h"
#include "engine/serial/Utf8.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/Story.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Far above any master data or scenario; a larger input is refused before it is read.
constexpr size_t MaxInputBytes = size_t(1) << 30;

// The column without which a sheet is no story: a file whose header lacks it is some other
// sheet, or no sheet at all.
constexpr std::string_view MessageColumn = "message";

// Runs `read` on the file's contents, naming the file in whatever fault it raises.
template <class Read> auto InFile(const std::string& path, Read read)
{
    try {
        return read();
    } catch (const engine::FileError&) {
        // Rethrown untouched, which keeps both its type and its wording; the handler below would
        // turn it into a plain runtime_error.
        throw;
    } catch (const std::exception& error) {
        const std::string message = error.what();
        // The prefix is added once even when calls nest or the callee has already named the file:
        // for a.csv, "bad row" becomes "a.csv: bad row", while "a.csv: bad row" stays as it is.
        throw std::runtime_error(message.starts_with(path + ": ") ? message : path + ": " + message);
    }
}

// Refuses, before the import, a sheet that would become paragraphs of nothing: one without
// a message column, or with a cell of a column the import reads that is not UTF-8 text.
void CheckSheet(const ostrel::SpreadSheet& sheet)
{
    // Without this, front() below would be undefined on a sheet with no rows. Such a sheet passes
    // the check and is left to ParseSpreadSheet.
    if (sheet.empty()) {
        return;
    }
    const auto& header = sheet.front();
    // The match is exact, so "Message" or a name with a space after it does not count, and a
    // header cell without a value equals nothing.
    if (std::find(header.begin(), header.end(), MessageColumn) == header.end()) {
        throw std::runtime_error(
            "the header names no \"" + std::string(MessageColumn) + "\" column, which every story sheet has");
    }
    std::vector<std::string_view> keys;
    // The keys come from the paragraph's own field list, so a field added there is checked here
    // without a change to this function.
    std::apply([&](const auto&... field) { (keys.push_back(field.name), ...); }, ostrel::Paragraph::SerialFields());
    for (size_t column = 0; column < header.size(); ++column) {
        // Columns with no heading or an unknown one are passed over, so a column of notes in
        // another encoding does not stop the import.
        if (!header[column] || std::find(keys.begin(), keys.end(), *header[column]) == keys.end()) {
            continue;
        }
        for (size_t row = 1; row < sheet.size(); ++row) {
            // The order of the tests matters: a row may be shorter than the header, and a cell may
            // hold no value, so both are ruled out before the cell is dereferenced.
            if (column < sheet[row].size() && sheet[row][column] && !engine::serial::IsValidUtf8(*sheet[row][column])) {
                // Rows are counted from 1 with the header as row 1, so the first paragraph,
                // sheet[1], is reported as row 2.
                throw std::runtime_error(
                    "row " + std::to_string(row + 1) + ", column \"" + *header[column] + "\": not UTF-8 text");
            }
        }
    }
}

// Keeps a missing text (null) distinct from an empty one (""). StoryToJson picks between the two
// overloads by the member's type, so a new paragraph field must fit one of them.
nlohmann::ordered_json ToJson(const std::optional<std::string>& text)
{
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
nlohmann::ordered_json ToJson(int32_t value)
{
    return value;
}

nlohmann::ordered_json StoryToJson(const ostrel::Story& story)
{
    nlohmann::ordered_json paragraphs = nlohmann::ordered_json::array();
    for (const ostrel::Paragraph& paragraph : story.Paragraphs) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        // Expands to one assignment per serial field, in the order SerialFields lists them.
        // Because ordered_json keeps insertion order, the printed keys follow that order too.
        std::apply(
            [&](const auto&... field) { ((entry[std::string(field.name)] = ToJson(paragraph.*(field.member))), ...); },
            ostrel::Paragraph::SerialFields());
        paragraphs.push_back(std::move(entry));
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = story.Id;
    json["paragraphs"] = std::move(paragraphs);
    return json;
}

void Import(const std::string& sheetPath, const std::string& masterPath, const std::string& outputPath,
    std::optional<int32_t> id)
{
    // The sheet is checked and parsed before the master data is read, so a bad sheet is reported
    // first. CheckSheet has to come before ParseSpreadSheet, since it is what refuses text that is
    // not UTF-8.
    ostrel::Story story = InFile(sheetPath, [&] {
        const ostrel::SpreadSheet sheet = ostrel::SpreadSheetReader::ReadFile(sheetPath);
        CheckSheet(sheet);
        return ostrel::Story::ParseSpreadSheet(sheet);
    });
    const std::vector<uint8_t> masterBytes = engine::ReadWholeFile(masterPath, MaxInputBytes);
    const auto database
        = InFile(masterPath, [&] { return std::make_shared<const ostrel::MemoryDatabase>(masterBytes); });
    // An id given by hand skips the lookup, and 0 counts as given. The master data is needed
    // either way, for the glossary words used below.
    if (id) {
        story.Id = *id;
    } else {
        // Only the last extension is dropped: sheets/ep01.csv looks up "ep01", and ep01.draft.csv
        // looks up "ep01.draft".
        const std::string sheetName = std::filesystem::path(sheetPath).stem().string();
        const ostrel::MasterStory* row = nullptr;
        // The row pointer is read only after a successful lookup; on a miss the throw leaves
        // before it is used.
        if (!database->MasterStoryTable().TryFindBySheetName(std::string_view(sheetName), row)) {
            throw std::runtime_error(
                masterPath + ": no story has the sheet name \"" + sheetName + "\" (give the id with --id)");
        }
        story.Id = row->Id();
    }
    {
        // The block ends the progress line's lifetime as soon as tagging is done, before the
        // output is written.
        ostrel::ProgressLine progress("ostrel-scenario: tagging paragraph");
        story.ApplyDictionaryWord(database->MasterDictionaryWordTable().All(),
            [&](size_t done, size_t total) { progress.Show(done, total); });
    }
    // Written last, after the id is set and the words are tagged, so a fault in an earlier step
    // leaves the output path untouched.
    engine::WriteFileAtomically(outputPath, story.Encode());
}

void Dump(const std::string& path)
{
    const std::vector<uint8_t> bytes = engine::ReadWholeFile(path, MaxInputBytes);
    // Decoding runs inside InFile so that a malformed file is reported with its path; the read
    // above raises its own faults.
    const ostrel::Story story = InFile(path, [&] { return ostrel::Story::Decode(bytes); });
    std::cout << StoryToJson(story).dump(2) << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    ostrel::CommandLine line("ostrel-scenario", "Authoring tool for scenario files.");
    CLI::App& app = line.App();
    app.footer("Exit status: 0 on success, 2 on any failure (one line naming the file and the fault; an output file "
               "is replaced whole or not at all).");

    std::string sheet, master, output, file;
    // The 0 is a placeholder and not a default id: it is passed on only if --id was given, as
    // idOption decides below.
    int32_t id = 0;
    CLI::App* import = app.add_subcommand("import",
        "Build the scenario file of one story from its sheet (CSV, or TSV for .tsv) and tag the glossary words of "
        "the master data in it");
    import
        ->add_option("SHEET", sheet,
            "The story's sheet: a header row naming the paragraph keys, then one row per "
            "paragraph")
        ->required();
    import->add_option("--master", master, "The master-data file holding the stories and the glossary")->required();
    import->add_option("-o,--output", output, "The scenario file to write")->required();
    CLI::Option* idOption = import->add_option("--id", id,
        "The story's id; by default the id of the story whose SheetName is the sheet's file name without extension");
    CLI::App* dump = app.add_subcommand("dump", "Print a scenario file as JSON");
    dump->add_option("FILE", file, "The scenario file")->required();

    return line.Run(argc, argv, [&] {
        if (import->parsed()) {
            Import(sheet, master, output, *idOption ? std::optional(id) : std::nullopt);
        } else if (dump->parsed()) {
            Dump(file);
        }
        // Import and Dump return nothing and report failure by throwing, so once either has
        // returned the status is success.
        return 0;
    });
}
