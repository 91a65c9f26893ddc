// ostrel-scenario: authoring tool for scenario files.
//   import SHEET.csv --master FILE -o FILE [--id N]
//       builds the scenario of one story from its sheet (CSV, or TSV for .tsv) and tags the
//       glossary words of the master data in it. The story id is --id, else the story whose
//       SheetName is the sheet's file name without extension.
//   dump FILE
//       prints a scenario file as JSON.
// Bad input prints one line naming the file and the fault and exits with 2; an output file is
// replaced whole or not at all.

#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Json.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/Story.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Far above any master data or scenario; a larger input is refused before it is read.
constexpr size_t MaxInputBytes = size_t(1) << 30;

constexpr const char* Usage = "usage: ostrel-scenario import SHEET.csv --master FILE -o FILE [--id N]\n"
                              "       ostrel-scenario dump FILE\n";

// A fault of one input or output file.
struct FileError : std::runtime_error {
    FileError(const std::string& file, const std::string& fault) : std::runtime_error(file + ": " + fault) { }
};

// Runs `read` on the file's contents, naming the file in whatever fault it raises.
template <class Read> auto InFile(const std::string& path, Read read)
{
    try {
        return read();
    } catch (const FileError&) {
        throw;
    } catch (const std::exception& error) {
        const std::string message = error.what();
        throw std::runtime_error(message.starts_with(path) ? message : path + ": " + message);
    }
}

// How far the tagging is, on one line of a terminal once it has run for a moment; standard
// error that is a pipe or a file gets nothing.
class ProgressLine {
public:
    ProgressLine() : _terminal(::isatty(STDERR_FILENO) == 1), _start(std::chrono::steady_clock::now()) { }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine()
    {
        if (_shown) {
            std::fputs("\r\033[K", stderr);
        }
    }

    void Show(size_t done, size_t total)
    {
        using namespace std::chrono_literals;
        const auto now = std::chrono::steady_clock::now();
        if (!_terminal || now - _start < 500ms || (_shown && now - _last < 100ms)) {
            return;
        }
        std::fprintf(stderr, "\rostrel-scenario: tagging paragraph %zu of %zu", done, total);
        _shown = true;
        _last = now;
    }

private:
    bool _terminal;
    bool _shown = false;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _last;
};

int UsageError()
{
    std::fputs(Usage, stderr);
    return 2;
}

std::optional<int32_t> ParseId(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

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

int Import(const std::vector<std::string>& args)
{
    std::optional<std::string> sheetPath, masterPath, outputPath, idText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string>* option = arg == "--master" ? &masterPath
            : arg == "-o"                                      ? &outputPath
            : arg == "--id"                                    ? &idText
                                                               : nullptr;
        if (option) {
            if (i + 1 >= args.size() || *option) {
                return UsageError();
            }
            *option = args[++i];
        } else if (!arg.starts_with("-") && !sheetPath) {
            sheetPath = arg;
        } else {
            return UsageError();
        }
    }
    if (!sheetPath || !masterPath || !outputPath) {
        return UsageError();
    }

    const std::optional<int32_t> id = idText ? ParseId(*idText) : std::nullopt;
    if (idText && !id) {
        throw std::runtime_error("--id " + *idText + ": not a 32-bit integer");
    }

    ostrel::Story story = InFile(
        *sheetPath, [&] { return ostrel::Story::ParseSpreadSheet(ostrel::SpreadSheetReader::ReadFile(*sheetPath)); });
    const std::vector<uint8_t> masterBytes = engine::ReadWholeFile(*masterPath, MaxInputBytes);
    const auto database
        = InFile(*masterPath, [&] { return std::make_shared<const ostrel::MemoryDatabase>(masterBytes); });
    if (id) {
        story.Id = *id;
    } else {
        const std::string sheetName = std::filesystem::path(*sheetPath).stem().string();
        const ostrel::MasterStory* row = nullptr;
        if (!database->MasterStoryTable().TryFindBySheetName(std::string_view(sheetName), row)) {
            throw FileError(*masterPath, "no story has the sheet name \"" + sheetName + "\" (give the id with --id)");
        }
        story.Id = row->Id();
    }
    {
        ProgressLine progress;
        story.ApplyDictionaryWord(database->MasterDictionaryWordTable().All(),
            [&](size_t done, size_t total) { progress.Show(done, total); });
    }
    engine::WriteFileAtomically(*outputPath, story.Encode());
    return 0;
}

int Dump(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return UsageError();
    }
    const std::vector<uint8_t> bytes = engine::ReadWholeFile(args[0], MaxInputBytes);
    const ostrel::Story story = InFile(args[0], [&] { return ostrel::Story::Decode(bytes); });
    std::puts(StoryToJson(story).dump(2).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return UsageError();
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "import") {
            return Import(args);
        }
        if (command == "dump") {
            return Dump(args);
        }
        return UsageError();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ostrel-scenario: %s\n", error.what());
        return 2;
    }
}
