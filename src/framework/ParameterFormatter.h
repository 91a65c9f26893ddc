#pragma once

#include "framework/ParameterMap.h"

#include "engine/serial/Formatter.h"

#include <any>

// The MessagePack form of a parameter value. Written: none as nil, and booleans, integers,
// floating-point numbers, texts, wire values (engine::serial::Any), locators and nested
// parameter maps as themselves; any other value cannot be sent and fails the write, naming
// its type. Read: every value as an engine::serial::Any, nil as none.
template <> struct engine::serial::Formatter<std::any> {
    static void Serialize(Writer& writer, const std::any& value, const Options& options);
    static std::any Deserialize(Reader& reader, const Options& options);
};
