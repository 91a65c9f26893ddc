#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// An encoded video file with what the player needs to know of it without decoding: its length,
// its number of pictures and its sound, one decoded clip per audio track. Playing it is the
// video player's business.
class VideoClip final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Video;

    VideoClip() = default;
    // A length below 0 or not finite, a frame count below 0, or frames without a length, throw
    // std::invalid_argument; so does a null audio track.
    VideoClip(std::vector<uint8_t> encoded, double lengthSeconds = 0.0, int64_t frameCount = 0,
        std::vector<std::shared_ptr<const AudioClip>> audioTracks = {});

    // The pictures' size in pixels; 0 by 0 when not known without decoding. Negative sizes
    // throw std::invalid_argument.
    void SetPictureSize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }

    AssetKind Kind() const override { return StaticKind; }
    std::span<const uint8_t> Encoded() const { return _encoded; }
    // 0 when the length is not known without decoding.
    double LengthSeconds() const { return _lengthSeconds; }
    // 0 when not known.
    int64_t FrameCount() const { return _frameCount; }
    // Pictures a second; 0 when the length or the frame count is not known.
    double FrameRate() const { return _frameCount > 0 ? double(_frameCount) / _lengthSeconds : 0.0; }
    const std::vector<std::shared_ptr<const AudioClip>>& AudioTracks() const { return _audioTracks; }

private:
    std::vector<uint8_t> _encoded;
    double _lengthSeconds = 0.0;
    int64_t _frameCount = 0;
    std::vector<std::shared_ptr<const AudioClip>> _audioTracks;
    int _width = 0;
    int _height = 0;
};

} // namespace engine
