#pragma once

#include "framework/AssetMap.h"
#include "framework/LocatorParameters.h"

#include "masterdata/records/MasterStory.h"
#include "masterdata/scenario/Story.h"

#include "engine/async/Task.h"

#include <functional>
#include <memory>

namespace ostrel {

// Opens the story player for one reading and yields its result parameters. The home screens
// reach the player only through here, so a test can read stories without it.
class StoryPlayLauncher {
public:
    struct ParameterKeys {
        static constexpr const char* StoryPlayDialogModel = "StoryPlayDialogModel";
        static constexpr const char* ProceedNext = "ProceedNext";
        static constexpr const char* AssetMap = "AssetMap";
        static constexpr const char* CanProceedNext = "CanProceedNext";
    };

    struct Reading {
        ostrel::Story story;
        MasterStory masterStory;
        // Absent leaves "CanProceedNext" out of the parameters.
        bool canProceedNext = false;
        std::optional<bool> proceedNext;
        std::shared_ptr<ostrel::AssetMap> assetMap;
        bool withTransition = false;
        std::function<void()> prevLoadAction;
    };

    virtual ~StoryPlayLauncher() = default;

    // Builds the reading's model and shows the story player until it closes.
    virtual engine::Task<LocatorParameters> PlayAsync(Reading reading);

    static StoryPlayLauncher& Current();
    // Null puts the story player back; returns the previous launcher.
    static std::shared_ptr<StoryPlayLauncher> Install(std::shared_ptr<StoryPlayLauncher> launcher);
};

} // namespace ostrel
