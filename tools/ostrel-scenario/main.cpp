// ostrel-scenario: authoring tool for scenario files.
//   import SHEET.csv --master FILE -o FILE [--id N]
//       builds the scenario of one story from its sheet (CSV, or TSV for .tsv) and tags the
//       glossary words of the master data in it. The story id is --id, else the story whose
//       SheetName is the sheet's file name without extension.
//   dump FILE
//       prints a scenario file as JSON.
// Bad input prints one line naming the file and the fault and exits with 2; an output file is
// written to a temporary name and renamed, so it is never left half written.

#include "engine/serial/Json.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/Story.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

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

int UsageError()
{
    std::fputs(Usage, stderr);
    return 2;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileError(path, "cannot open");
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw FileError(path, "cannot read");
    }
    return bytes;
}

// Writes beside the target and renames over it, so readers see the old file or the new one.
void WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw FileError(path, "cannot create a temporary file beside it");
    }
    size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw FileError(path, "cannot write");
    }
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
    const std::vector<uint8_t> masterBytes = ReadBytes(*masterPath);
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
    story.ApplyDictionaryWord(database->MasterDictionaryWordTable().All());
    WriteAtomically(*outputPath, story.Encode());
    return 0;
}

int Dump(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        return UsageError();
    }
    const std::vector<uint8_t> bytes = ReadBytes(args[0]);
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
