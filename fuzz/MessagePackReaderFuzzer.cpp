// The pull reader over any bytes: every value read with the typed calls of its family, each
// one consuming exactly the bytes that skipping it does; containers are walked element by
// element as the values that follow their headers.

#include "FuzzInput.h"

#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"

using engine::serial::MessagePackType;
using engine::serial::Reader;

namespace {

// A narrower integer read, picked by position so that each width meets every encoding, either
// gives the value or refuses it.
void ReadNarrowerInteger(const Reader& at)
{
    Reader copy = at;
    try {
        switch (at.Offset() % 5) {
        case 0:
            copy.ReadInt8();
            break;
        case 1:
            copy.ReadUInt16();
            break;
        case 2:
            copy.ReadInt32();
            break;
        case 3:
            copy.ReadUInt32();
            break;
        default:
            copy.ReadSingle();
            break;
        }
    } catch (const engine::serial::SerializationError&) {
    }
}

void ReadOne(Reader& reader)
{
    const size_t start = reader.Offset();
    const bool container = reader.NextType() == MessagePackType::Array || reader.NextType() == MessagePackType::Map;
    Reader skipped = reader;
    skipped.Skip();
    switch (reader.NextType()) {
    case MessagePackType::Nil:
        reader.ReadNil();
        break;
    case MessagePackType::Boolean:
        reader.ReadBool();
        break;
    case MessagePackType::Integer:
        ReadNarrowerInteger(reader);
        if (reader.Bytes()[start] == 0xcf)
            reader.ReadUInt64();
        else
            reader.ReadInt64();
        break;
    case MessagePackType::Float:
        reader.ReadDouble();
        break;
    case MessagePackType::String:
        reader.ReadString();
        break;
    case MessagePackType::Binary:
        reader.ReadBinary();
        break;
    case MessagePackType::Array:
        reader.ReadArrayHeader();
        break;
    case MessagePackType::Map:
        reader.ReadMapHeader();
        break;
    case MessagePackType::Extension:
        reader.ReadRaw(reader.ReadExtHeader().length);
        break;
    }
    fuzz::Require(container || reader.Offset() == skipped.Offset(), "a scalar read consumes what skipping it does");
    fuzz::Require(reader.Offset() > start, "every read makes progress");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    try {
        Reader whole = reader;
        std::span<const uint8_t> raw = whole.ReadRawValue();
        fuzz::Require(raw.data() == data && raw.size() == whole.Offset(), "the raw value is the skipped bytes");
    } catch (const engine::serial::SerializationError&) {
    }
    try {
        while (!reader.End())
            ReadOne(reader);
    } catch (const engine::serial::SerializationError&) {
    }
    return 0;
}
