#pragma once

#include "framework/PresenterLocator.h"

#include "engine/serial/Formatter.h"

#include <cstddef>

namespace ostrel {

// The wire form of a locator: a map of "name" (text or nil) and "parameters" (a map from
// text to values of any kind, or nil). A nil in place of a locator is an error, as it is
// for every struct; read a field that may be nil as std::optional<PresenterLocator>.
// Parameters come from the server, so they are held to a nesting depth and an encoded size.
struct PresenterLocatorFormatter {
    static constexpr int MaxParameterDepth = 8;
    static constexpr size_t MaxParameterBytes = 64 * 1024;

    static void Serialize(
        engine::serial::Writer& writer, const PresenterLocator& locator, const engine::serial::Options& options);
    static PresenterLocator Deserialize(engine::serial::Reader& reader, const engine::serial::Options& options);
};

} // namespace ostrel

template <> struct engine::serial::Formatter<ostrel::PresenterLocator> : ostrel::PresenterLocatorFormatter {
};
