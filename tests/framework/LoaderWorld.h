#pragma once

#include "framework/AddressableResourceLoader.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A frame loop on virtual time whose assets come from memory through the client's loader.
struct LoaderWorld {
    engine::FrameLoop loop;
    engine::AssetSystem& assets = loop.Service<engine::AssetSystem>();
    std::shared_ptr<engine::MemoryAssetProvider> memory = [this] {
        auto provider = std::make_shared<engine::MemoryAssetProvider>();
        assets.AddProvider(provider);
        return provider;
    }();
    std::shared_ptr<AddressableResourceLoader> loader = std::make_shared<AddressableResourceLoader>(assets);

    void Frame() { loop.RunFrame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until the task has ended, at most limit; returns the frames run.
    template <class Task> int RunUntilDone(const Task& task, int limit = 50)
    {
        int frames = 0;
        while (!task.IsCompleted() && frames < limit) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(task.IsCompleted());
        return frames;
    }
};

} // namespace ostrel::testing
