/*
 * Holds one process-wide launcher in a function-local static that Current reads and Install swaps;
 * the base class's own PlayAsync only throws, so a reading needs a subclass put in place first.
 */
#include "home/StoryPlayLauncher.h"

#include <stdexcept>

namespace ostrel {
namespace {

std::shared_ptr<StoryPlayLauncher>& Installed()
{
    static std::shared_ptr<StoryPlayLauncher> launcher = std::make_shared<StoryPlayLauncher>();
    return launcher;
}

} // namespace

engine::Task<LocatorParameters> StoryPlayLauncher::PlayAsync(Reading)
{
    throw std::logic_error("the story player is not part of this build");
}

StoryPlayLauncher& StoryPlayLauncher::Current()
{
    return *Installed();
}

std::shared_ptr<StoryPlayLauncher> StoryPlayLauncher::Install(std::shared_ptr<StoryPlayLauncher> launcher)
{
    if (!launcher)
        launcher = std::make_shared<StoryPlayLauncher>();
    // After the swap the parameter holds the former launcher, which the caller can install again
    // later.
    std::swap(Installed(), launcher);
    return launcher;
}

} // namespace ostrel
