// ostrel-master: writes, prints and checks master-data files.
//   ostrel-master build ROWS.json -o FILE
//   ostrel-master dump FILE [--table NAME]
//   ostrel-master validate FILE
// Bad input: one line naming the file and the fault on standard error, exit code 2, and no
// output file. validate exits 1 when it has findings.
#include "MasterJson.h"

#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "masterdata/database/MemoryDatabase.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int BadInput = 2;
// Far above any master data; a larger input is refused before it is read.
constexpr size_t MaxInputBytes = size_t(1) << 30;

class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ostrel::MemoryDatabase LoadDatabase(const std::string& path)
{
    std::vector<uint8_t> bytes = engine::ReadWholeFile(path, MaxInputBytes);
    try {
        return ostrel::MemoryDatabase(bytes);
    } catch (const std::exception& error) {
        throw ToolError(path + ": " + error.what());
    }
}

int Build(const std::string& rowsPath, const std::string& outputPath)
{
    std::vector<uint8_t> text = engine::ReadWholeFile(rowsPath, MaxInputBytes);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        throw ToolError(rowsPath + ": not JSON: " + error.what());
    }
    std::vector<uint8_t> file;
    try {
        file = ostrel::MasterJson::ToBuilder(document).Build();
    } catch (const std::exception& error) {
        throw ToolError(rowsPath + ": " + error.what());
    }
    engine::WriteFileAtomically(outputPath, file);
    return 0;
}

int Dump(const std::string& path, std::optional<std::string> table)
{
    ostrel::MemoryDatabase database = LoadDatabase(path);
    try {
        std::cout << ostrel::MasterJson::FromDatabase(database, table).dump(2) << "\n";
    } catch (const ostrel::MasterJsonError& error) {
        throw ToolError(path + ": " + error.what());
    }
    return 0;
}

int Validate(const std::string& path)
{
    ostrel::ValidationResult result = LoadDatabase(path).Validate();
    for (const ostrel::ValidationFailure& failure : result.Failures()) {
        std::cout << failure.type << ": " << failure.message << "\n";
    }
    return result.IsValid() ? 0 : 1;
}

int Run(const std::vector<std::string>& args)
{
    const std::string usage = "usage: ostrel-master build ROWS.json -o FILE | dump FILE [--table NAME] | validate FILE";
    if (args.size() == 4 && args[0] == "build" && args[2] == "-o") {
        return Build(args[1], args[3]);
    }
    if (args.size() == 2 && args[0] == "dump") {
        return Dump(args[1], std::nullopt);
    }
    if (args.size() == 4 && args[0] == "dump" && args[2] == "--table") {
        return Dump(args[1], args[3]);
    }
    if (args.size() == 2 && args[0] == "validate") {
        return Validate(args[1]);
    }
    throw ToolError(usage);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "ostrel-master: " << error.what() << "\n";
        return BadInput;
    }
}
