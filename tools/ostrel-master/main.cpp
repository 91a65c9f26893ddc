// ostrel-master: writes, prints and checks master-data files.
#include "MasterJson.h"

#include "cli/CommandLine.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Reader.h"
#include "masterdata/database/MemoryDatabase.h"

#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Far above any master data; a larger input is refused before it is read.
constexpr size_t MaxInputBytes = size_t(1) << 30;
// The status of validate when the file holds rows that break its tables' rules.
constexpr int Findings = 1;

using TableNames = std::set<std::string, std::less<>>;

// A master-data file, loaded, and the names of the tables its header lists.
struct MasterFile {
    ostrel::MemoryDatabase database;
    TableNames tables;
};

// Reads the file once and goes over the bytes twice: the constructor builds the database, then a
// second walk of the header collects the table names. The names are kept apart so that Dump can
// tell a table listed without rows from one the file does not list.
MasterFile Load(const std::string& path)
{
    // Stays outside the try, so a failed read goes out in its own words, without the path put in
    // front a second time.
    const std::vector<uint8_t> bytes = engine::ReadWholeFile(path, MaxInputBytes);
    try {
        ostrel::MemoryDatabase database(bytes);
        // The header was read whole by the load: a map from table name to its bounds.
        TableNames tables;
        engine::serial::Reader header(bytes);
        // An entry is a name followed by a value, and Skip passes over the value so that the next
        // ReadString starts on a name. With a count of 2 the loop reads name, skips, reads name,
        // skips, and stops at 0.
        for (uint32_t count = header.ReadMapHeader(); count > 0; --count) {
            std::string name = header.ReadString();
            header.Skip();
            // A name the program has no table for is left out here, so Dump cannot be asked for it
            // and Validate does not count it.
            if (ostrel::MemoryDatabase::GetMetaDatabase().GetTableInfo(name) != nullptr) {
                tables.insert(std::move(name));
            }
        }
        return {std::move(database), std::move(tables)};
    } catch (const std::exception& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

void Build(const std::string& rowsPath, const std::string& outputPath)
{
    const std::vector<uint8_t> text = engine::ReadWholeFile(rowsPath, MaxInputBytes);
    std::vector<uint8_t> file;
    try {
        // Parsing, conversion and building share one try because a fault in them lies in the rows,
        // so it is reported under rowsPath.
        file = ostrel::MasterJson::ToBuilder(ostrel::MasterJson::Parse(text)).Build();
    } catch (const std::exception& error) {
        throw std::runtime_error(rowsPath + ": " + error.what());
    }
    // Reached once the whole file is in memory, so faulty rows leave an earlier output file as it
    // was.
    engine::WriteFileAtomically(outputPath, file);
}

void Dump(const std::string& path, const std::optional<std::string>& only)
{
    // Checked before the load, so a misspelt name is told apart from a real table that this file
    // happens not to list.
    if (only && ostrel::MemoryDatabase::GetMetaDatabase().GetTableInfo(*only) == nullptr) {
        throw std::runtime_error("--table " + *only + ": no table has that name");
    }
    MasterFile file = Load(path);
    TableNames tables = file.tables;
    if (only) {
        if (!tables.contains(*only)) {
            throw std::runtime_error(path + ": the file holds no table \"" + *only + "\"");
        }
        tables = {*only};
    }
    std::cout << ostrel::MasterJson::FromDatabase(file.database, tables).dump(2) << "\n";
}

int Validate(const std::string& path)
{
    const MasterFile file = Load(path);
    // Rows that break the rules come back as a result and lead to Findings, while a file that
    // cannot be loaded throws out of Load.
    const ostrel::ValidationResult result = file.database.Validate();
    for (const ostrel::ValidationFailure& failure : result.Failures()) {
        std::cout << failure.type << ": " << failure.message << "\n";
    }
    if (!result.IsValid()) {
        return Findings;
    }
    size_t rows = 0;
    // The lambda runs once for each table type in the list, adding up the rows. The table count
    // printed below comes from the header instead, so a listed table with no rows still counts
    // there: tables of 3, 4 and 0 rows print as 3 tables, 7 rows.
    ostrel::MasterTableList::ForEach([&]<class Table>() { rows += file.database.Get<Table>().Count(); });
    std::cout << path << ": valid, " << file.tables.size() << " tables, " << rows << " rows\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ostrel::CommandLine line("ostrel-master", "Writes, prints and checks master-data files.");
    CLI::App& app = line.App();
    app.footer("Exit status: 0 on success, 1 when validate finds rows that break the rules, 2 on any other "
               "failure (one line naming the file and the fault; no output file is left).");

    // Filled in by the parser and captured by reference below. The dump and validate subcommands
    // share file, which is read for whichever of them was parsed.
    std::string rows, output, file, table;
    CLI::App* build = app.add_subcommand("build", "Write a master-data file from rows in JSON");
    build->add_option("ROWS", rows, "JSON object from table name to an array of rows")->required();
    build->add_option("-o,--output", output, "The master-data file to write, replaced whole")->required();
    CLI::App* dump = app.add_subcommand("dump", "Print a master-data file as JSON, in the form build reads");
    dump->add_option("FILE", file, "The master-data file")->required();
    CLI::Option* tableOption = dump->add_option("--table", table, "Print only this table");
    CLI::App* validate = app.add_subcommand("validate", "Check the rows of a master-data file against its rules");
    validate->add_option("FILE", file, "The master-data file")->required();

    return line.Run(argc, argv, [&] {
        if (build->parsed()) {
            Build(rows, output);
        } else if (dump->parsed()) {
            // Dereferencing the CLI11 option asks whether it was given, not what it holds, so
            // without --table the whole file is dumped.
            Dump(file, *tableOption ? std::optional(table) : std::nullopt);
        } else if (validate->parsed()) {
            return Validate(file);
        }
        return 0;
    });
}
