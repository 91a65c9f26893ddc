// Every record type through its formatter, plain and with the LZ4 forms: the first byte picks
// the type, the rest is the value. A record that decodes encodes to bytes that decode to the
// same encoding again.

#include "FuzzInput.h"

#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"
#include "masterdata/database/MasterTableList.h"
#include "masterdata/scenario/Paragraph.h"
#include "masterdata/scenario/Story.h"

#include <tuple>

namespace {

using engine::serial::Options;
using engine::serial::Serializer;

template <class... Tables>
std::tuple<typename Tables::Row..., ostrel::Paragraph, ostrel::Story> RecordsOf(ostrel::MasterTableTypes<Tables...>);
using Records = decltype(RecordsOf(ostrel::MasterTableList {}));

template <class Record> void RoundTrip(std::span<const uint8_t> bytes, const Options& options)
{
    Record record;
    try {
        record = Serializer::Deserialize<Record>(bytes, options);
    } catch (const engine::serial::SerializationError&) {
        return;
    }
    std::vector<uint8_t> encoded = Serializer::Serialize(record, options);
    std::vector<uint8_t> again = Serializer::Serialize(Serializer::Deserialize<Record>(encoded, options), options);
    fuzz::Require(again == encoded, "a decoded record encodes to what it decodes from");
}

template <class Record> void RoundTripPlainAndCompressed(std::span<const uint8_t> bytes)
{
    Options compressed;
    compressed.lz4 = true;
    RoundTrip<Record>(bytes, Options {});
    RoundTrip<Record>(bytes, compressed);
}

template <size_t... I> void Dispatch(size_t type, std::span<const uint8_t> bytes, std::index_sequence<I...>)
{
    ((type == I ? RoundTripPlainAndCompressed<std::tuple_element_t<I, Records>>(bytes) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    constexpr size_t Count = std::tuple_size_v<Records>;
    Dispatch(data[0] % Count, fuzz::Bytes(data + 1, size - 1), std::make_index_sequence<Count> {});
    return 0;
}
