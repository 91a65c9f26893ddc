#pragma once

#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace ostrel {

// The installation's tracking id: a random GUID made on the first read and kept in the
// preference store from then on.
class TrackingId {
public:
    static constexpr std::string_view PreferenceKey = "trackingId";

    TrackingId() = delete;

    // Makes, stores and saves a new id when the store holds none; a failed save throws, and the
    // new id stays in the store's memory.
    static std::string Get(engine::PreferenceStore& store);
};

} // namespace ostrel
