#pragma once

#include "engine/serial/Formatters.h"
#include "engine/serial/Lz4.h"
#include "engine/serial/Options.h"
#include "engine/serial/Reader.h"
#include "engine/serial/Writer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::serial {

// Entry points over Formatter<T>. Calls without options use the process-wide defaults.
class Serializer {
public:
    template <class T> static std::vector<uint8_t> Serialize(const T& value)
    {
        return Serialize(value, DefaultOptions());
    }

    template <class T> static std::vector<uint8_t> Serialize(const T& value, const Options& options)
    {
        Writer writer;
        Formatter<T>::Serialize(writer, value, options);
        if (!options.lz4 || writer.Size() < Lz4::CompressionThreshold)
            return writer.TakeBuffer();
        Writer compressed;
        Lz4::WriteBlock(compressed, writer.Data());
        return compressed.TakeBuffer();
    }

    template <class T> static T Deserialize(std::span<const uint8_t> bytes)
    {
        return Deserialize<T>(bytes, DefaultOptions());
    }

    // Reads the first value of `bytes`; anything after it is left unread.
    template <class T> static T Deserialize(std::span<const uint8_t> bytes, const Options& options)
    {
        Reader reader(bytes);
        return Deserialize<T>(reader, options);
    }

    // Reads one value at the reader's position, plain or (with options.lz4) in an LZ4 form.
    template <class T> static T Deserialize(Reader& reader, const Options& options)
    {
        reader.SetMaxDepth(options.maxDepth);
        if (options.lz4) {
            if (std::optional<Lz4::PlainBytes> plain = Lz4::TryReadPlain(reader)) {
                Reader inner(plain->Span());
                inner.SetMaxDepth(options.maxDepth);
                return Formatter<T>::Deserialize(inner, options);
            }
        }
        return Formatter<T>::Deserialize(reader, options);
    }

    // The first install wins for the life of the process; later ones are ignored (false).
    static bool InstallDefaultOptions(const Options& options);
    static Options DefaultOptions();
};

} // namespace engine::serial
