/*
 * Runs the story title dialog in a simulated world and checks the texts it fills in, the animator
 * states it plays and the frame at which it closes. Story and Parameters make the presenter's
 * input with a fixed sub chapter. Play opens the dialog, feeds it one input at a chosen frame and
 * samples the animator after each frame, and the cases compare that record with the states and
 * frame bounds they expect.
 */
#include "DialogWorld.h"

#include "story/StoryTitleAnimationDialogPresenter.h"
#include "story/StoryTitleAnimationDialogView.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::DialogWorld;
using Keys = StoryTitleAnimationDialogPresenter::ParameterKeys;

constexpr const char* Root = "StoryTitleAnimationView";
// Play looks for these names and no others, so a state missing here would be left out of its
// record.
const std::vector<std::string> States
    = {"Story_Title_appear", "Story_Chapter_appear", "Story_Title_disappear", "Story_Finish_appear"};

MasterStory Story(std::string title, std::optional<std::string> start, std::optional<std::string> finish)
{
    return MasterStory(
        7, std::move(title), 1, 2, 1, std::nullopt, 8, std::nullopt, 0, 1, std::move(start), std::move(finish));
}

LocatorParameters Parameters(MasterStory story, bool startOrFinish)
{
    LocatorParameters parameters;
    parameters.Add(Keys::Story, std::move(story));
    parameters.Add(Keys::SubChapter, MasterSubChapter(2, 1, 0, "第一章", "出会い", 7, 9));
    parameters.Add(Keys::StartOrFinish, startOrFinish);
    return parameters;
}

// Opens the dialog, acts at the given frame after it appeared, and runs it until it closes,
// noting the states the animator played and the frame it closed at.
struct Played {
    std::vector<std::string> states;
    // Counts frames from zero. It stays -1 when the dialog is still open at the limit or was
    // already closed before the first frame; either way a lower bound of 0 fails.
    int closedAfter = -1;
};

enum class Act { Nothing, Tap, BackKey };

Played Play(DialogWorld& world, LocatorParameters parameters, Act act, int actAt = 30, int limit = 600)
{
    auto opening = world.Open<StoryTitleAnimationDialogPresenter>(std::move(parameters));
    Played run;
    for (int frame = 0; frame < limit && !opening.IsCompleted(); ++frame) {
        // Input goes in before the frame is run, so that it is there for frame actAt.
        if (frame == actAt && act == Act::Tap)
            world.input.TapAt({540.0f, 300.0f});
        if (frame == actAt && act == Act::BackKey)
            world.input.PressBack();
        world.Frame();
        if (engine::Node* root = world.input.Find(Root)) {
            engine::AnimatorStateInfo state = root->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0);
            // A state is added only when it differs from the last one added: one held for 180
            // frames counts once, while a return to an earlier state would be listed again.
            for (const std::string& name : States)
                if (state.IsName(name) && (run.states.empty() || run.states.back() != name))
                    run.states.push_back(name);
        }
        if (opening.IsCompleted())
            run.closedAfter = frame;
    }
    // An EXPECT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(opening.IsCompleted()) << "the dialog never closed";
    return run;
}

TEST(StoryTitleAnimationDialog, FillsTheTitlesAndSetsALongStoryTitleSmaller)
{
    // Six units keep size 56 and seven drop to 40. Neither bytes nor code points would fit: ひとつめの話
    // is 18 bytes and stays large, while three emoji and a letter are 4 code points and turn
    // small.
    struct Case {
        std::string title;
        int fontSize;
    };
    // Lengths count UTF-16 units: an emoji is two.
    const std::vector<Case> cases = {
        {"ひとつめの話", 56},
        {"ふたつめのお話", 40},
        {"abcdef", 56},
        {"abcdefg", 40},
        {"😀😀😀", 56},
        {"😀😀😀a", 40},
        {"", 56},
    };
    for (const Case& c : cases) {
        DialogWorld world;
        // The dialog is left open and not waited for. The test runs no frame before it reads the
        // texts, so opening has to have filled them.
        world.Open<StoryTitleAnimationDialogPresenter>(Parameters(Story(c.title, "Story_Title_appear", ""), true))
            .Forget();
        auto text = [&](const std::string& path) {
            return world.input.Find(std::string(Root) + "/WindowCanvas/" + path)->GetComponent<engine::Text>();
        };
        EXPECT_EQ(text("Title/StoryTitle")->GetText(), c.title);
        EXPECT_EQ(text("Title/StoryTitle")->FontSize(), c.fontSize) << c.title;
        EXPECT_EQ(text("Chapter/SubChapterTitleBig")->GetText(), "第一章");
        EXPECT_EQ(text("Chapter/SubChapterSubTitleBig")->GetText(), "出会い");
        EXPECT_EQ(text("Title/SubChapterTitleSmall")->GetText(), "出会い　第一章");
    }
}

TEST(StoryTitleAnimationDialog, TapAndBackKeyRules)
{
    using States = std::vector<std::string>;
    struct Case {
        const char* name;
        bool start;
        std::optional<std::string> animation;
        Act act;
        States states;
        // Frames after appearing by which it has closed, and before which it has not.
        int closedBy;
        int notBefore;
    };
    // At 60 frames a second: the title opening lasts 180 frames, the chapter opening 270, the
    // finish 180, the closing animation 30. The act comes at frame 30.
    const std::vector<Case> cases = {
        {"a tap skips the title opening", true, "Story_Title_appear", Act::Tap,
            {"Story_Title_appear", "Story_Title_disappear"}, 65, 30},
        {"a tap skips the chapter opening", true, "Story_Chapter_appear", Act::Tap,
            {"Story_Chapter_appear", "Story_Title_disappear"}, 65, 30},
        {"the opening plays to its end untouched", true, "Story_Title_appear", Act::Nothing,
            {"Story_Title_appear", "Story_Title_disappear"}, 215, 180},
        {"taps do not shorten the finish", false, "Story_Finish_appear", Act::Tap, {"Story_Finish_appear"}, 185, 178},
        {"the back key does not close the opening", true, "Story_Title_appear", Act::BackKey,
            {"Story_Title_appear", "Story_Title_disappear"}, 215, 180},
        {"another state closes without the closing animation", true, "Story_Finish_appear", Act::Tap,
            {"Story_Finish_appear"}, 33, 30},
        {"an empty opening ends at once", true, "", Act::Nothing, {}, 3, 0},
        {"no opening at all ends at once", true, std::nullopt, Act::Nothing, {}, 3, 0},
        {"a finish the animator lacks ends at once", false, "Story_NoSuch_state", Act::Nothing, {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWorld world;
        // The animation under test goes into the field that the start flag selects, and the other
        // field gets a contrasting value. Reading the wrong one shows: the finish case with taps
        // would find an empty start and end at once.
        MasterStory story = c.start ? Story("話", c.animation, "Story_Finish_appear") : Story("話", "", c.animation);
        Played run = Play(world, Parameters(story, c.start), c.act);
        EXPECT_EQ(run.states, c.states);
        // A tap at 30 plus 30 frames of closing gives about 60, with 65 allowed; untouched, 180
        // plus 30 gives about 210, with 215 allowed.
        EXPECT_LE(run.closedAfter, c.closedBy);
        EXPECT_GE(run.closedAfter, c.notBefore);
    }
}

} // namespace
} // namespace ostrel
