// The master-data file: header, segment bounds, LZ4 forms, rows and the load budget. A file
// that loads validates, and rebuilding it keeps every row: the rebuilt file loads to the same
// counts and rebuilds to itself.

#include "FuzzInput.h"

#include "engine/serial/SerializationError.h"
#include "masterdata/database/DatabaseBuilder.h"
#include "masterdata/database/MasterDatabaseError.h"
#include "masterdata/database/MemoryDatabase.h"

using ostrel::MemoryDatabase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<MemoryDatabase> loaded;
    try {
        loaded.emplace(fuzz::Bytes(data, size));
    } catch (const ostrel::MasterDatabaseError&) {
        return 0;
    } catch (const engine::serial::SerializationError&) {
        return 0;
    }
    loaded->Validate();
    // Rebuilt rows carry every key, so the rebuilt file may be denser than the budget of a
    // file that held less.
    MemoryDatabase::LoadOptions unbounded;
    unbounded.decodedBytesPerFileByte = size_t {1} << 20;
    std::vector<uint8_t> rebuilt = loaded->ToDatabaseBuilder().Build();
    MemoryDatabase reloaded(rebuilt, unbounded);
    ostrel::MasterTableList::ForEach([&]<class Table>() {
        fuzz::Require(reloaded.Get<Table>().Count() == loaded->Get<Table>().Count(), "a rebuilt table keeps its rows");
    });
    fuzz::Require(MemoryDatabase(rebuilt, unbounded).ToDatabaseBuilder().Build() == rebuilt
            && reloaded.ToDatabaseBuilder().Build() == rebuilt,
        "a rebuilt file rebuilds to itself");
    return 0;
}
