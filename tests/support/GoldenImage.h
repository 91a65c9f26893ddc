#pragma once

#include "engine/io/ReadWholeFile.h"
#include "engine/serial/Png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Compares a drawn frame with a stored PNG. A pixel matches when each channel is within the
// tolerance, so a rounding step in a blend does not fail a test while a moved edge does.
//
// To draw the goldens anew (after a deliberate change of the picture; look at them first):
//   OSTREL_UPDATE_GOLDENS=1 ctest --test-dir build/ci -R Golden
// which writes them into the source tree beside the test. A failing comparison leaves the frame
// it drew as NAME.actual.png in the test's working folder.
namespace ostrel::testing {

inline constexpr int GoldenTolerance = 8;

inline void ExpectMatchesGolden(const std::filesystem::path& golden, uint32_t width, uint32_t height,
    const std::vector<uint8_t>& pixels, int tolerance = GoldenTolerance)
{
    const std::vector<uint8_t> encoded = engine::serial::Png::EncodeRgba8(width, height, pixels);
    const char* update = std::getenv("OSTREL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary)
            .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        return;
    }
    auto keepActual = [&] {
        const std::filesystem::path actual = golden.stem().string() + ".actual.png";
        std::ofstream(actual, std::ios::binary)
            .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        return std::filesystem::absolute(actual).string();
    };
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; drawn frame in " << keepActual();
    const std::vector<uint8_t> stored = engine::ReadWholeFile(golden, 16u << 20);
    const engine::serial::Png::Rgba8Image expected = engine::serial::Png::DecodeRgba8(stored);
    ASSERT_EQ(expected.width, width) << golden;
    ASSERT_EQ(expected.height, height) << golden;
    size_t wrong = 0;
    size_t first = 0;
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        int difference = 0;
        for (size_t c = 0; c < 4; ++c)
            difference = std::max(difference, std::abs(int(pixels[i + c]) - int(expected.pixels[i + c])));
        if (difference > tolerance) {
            if (wrong++ == 0)
                first = i / 4;
            worst = std::max(worst, difference);
        }
    }
    EXPECT_EQ(wrong, 0u) << golden << ": " << wrong << " pixels differ by up to " << worst << ", the first at ("
                         << first % width << ", " << first / width << "); drawn frame in " << keepActual();
}

} // namespace ostrel::testing
