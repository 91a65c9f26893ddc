/*
 * Takes an encoded video and the facts stated about it, and throws on values the getters could not
 * work with.
 */
#include "engine/assets/VideoClip.h"

#include <cmath>
#include <stdexcept>

namespace engine {

VideoClip::VideoClip(std::vector<uint8_t> encoded, double lengthSeconds, int64_t frameCount,
    std::vector<std::shared_ptr<const AudioClip>> audioTracks)
    : _encoded(std::move(encoded)),
      _lengthSeconds(lengthSeconds),
      _frameCount(frameCount),
      _audioTracks(std::move(audioTracks))
{
    // NaN would pass the test for below 0, so finiteness is tested too.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0)
        throw std::invalid_argument("a video's length must be a finite number of seconds, 0 or more");
    if (frameCount < 0)
        throw std::invalid_argument("a video's frame count cannot be negative");
    // FrameRate() divides by the length: 60 frames over 2.0 seconds give 30.
    if (frameCount > 0 && lengthSeconds == 0.0)
        throw std::invalid_argument("a video with frames needs a length");
    for (const auto& track : _audioTracks)
        if (!track)
            throw std::invalid_argument("a video's audio track cannot be null");
}

void VideoClip::SetPictureSize(int width, int height)
{
    // Tested before either is stored, so a throw keeps the old size.
    if (width < 0 || height < 0)
        throw std::invalid_argument("a video's picture size cannot be negative");
    _width = width;
    _height = height;
}

} // namespace engine
