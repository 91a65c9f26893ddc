#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// An encoded video file; playing it is the video player's business.
class VideoClip final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Video;

    VideoClip() = default;
    VideoClip(std::vector<uint8_t> encoded, double lengthSeconds = 0.0)
        : _encoded(std::move(encoded)), _lengthSeconds(lengthSeconds)
    {
    }

    AssetKind Kind() const override { return StaticKind; }
    std::span<const uint8_t> Encoded() const { return _encoded; }
    // 0 when the length is not known without decoding.
    double LengthSeconds() const { return _lengthSeconds; }

private:
    std::vector<uint8_t> _encoded;
    double _lengthSeconds = 0.0;
};

} // namespace engine
