#include "ReadingWorld.h"

#include "story/StoryLogDialogMonologueView.h"
#include "story/StoryLogDialogPresenter.h"
#include "story/StoryLogDialogSerifView.h"
#include "story/StoryLogDialogTipsView.h"
#include "story/StoryLogDialogView.h"

#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::ReadingWorld;

LogTextContent Entry(const std::string& speaker, const std::string& message)
{
    LogTextContent content(speaker, message, "", nullptr);
    content.SpeakerImagePath = LogTextContent::IconPathOf(speaker);
    return content;
}

// Each entry of the open log as one line: "narration <text>", "speech <speaker> <icon or
// no icon> <text>", "tip <word> <description>".
std::vector<std::string> Entries(const StoryLogDialogView& view)
{
    std::vector<std::string> lines;
    for (engine::Node* entry : view.ScrollRoot()->GetNode().Children()) {
        if (auto* narration = entry->GetComponent<StoryLogDialogMonologueView>()) {
            lines.push_back("narration " + narration->MessageText()->GetText());
        } else if (auto* speech = entry->GetComponent<StoryLogDialogSerifView>()) {
            const bool icon = speech->Icon()->GetNode().ActiveSelf() && speech->Icon()->GetSprite();
            lines.push_back("speech " + speech->Speaker()->GetText() + (icon ? " icon " : " no icon ")
                + speech->MessageText()->GetText());
        } else if (auto* tip = entry->GetComponent<StoryLogDialogTipsView>()) {
            lines.push_back("tip " + tip->Word()->GetText() + " " + tip->Description()->GetText());
        }
    }
    return lines;
}

struct Opened {
    engine::Task<LocatorParameters> closing;
    std::shared_ptr<StoryLogDialogPresenter> log;
};

Opened Open(ReadingWorld& world, std::vector<LogTextContent> contents)
{
    LocatorParameters parameters;
    parameters.Add(StoryLogDialogPresenter::ParameterKeys::LogTextContents, std::move(contents));
    auto closing = world.Open<StoryLogDialogPresenter>(std::move(parameters));
    auto log = world.Top<StoryLogDialogPresenter>();
    return {std::move(closing), std::move(log)};
}

TEST(StoryLogDialog, EntriesFollowTheContentsWithACardPerLinkedWord)
{
    struct Case {
        const char* name;
        std::vector<LogTextContent> contents;
        std::vector<std::string> entries;
    };
    const std::string star = "tip [星灯]（ほしあかり） 夜空の\n灯り";
    const std::string gate = "tip [月門]（つきかど） 門";
    const std::vector<Case> cases = {
        {"narration and speech, with and without an icon",
            {Entry("", "雨が降る。"), Entry("ソルネ", "行こう。"), Entry("店主", "いらっしゃい。")},
            {"narration 雨が降る。", "speech ソルネ icon 行こう。", "speech 店主 no icon いらっしゃい。"}},
        {"an entry without a message is left out", {Entry("ソルネ", ""), Entry("", "静かだ。")},
            {"narration 静かだ。"}},
        {"one card for a word linked twice, after its entry",
            {Entry("", "<link=7>星灯</link>と<link=7>星灯</link>"), Entry("", "次")},
            {"narration <link=7>星灯</link>と<link=7>星灯</link>", star, "narration 次"}},
        {"two words in the order of their first link", {Entry("ユナキ", "<link=8>月門</link><link=7>星灯</link>")},
            {"speech ユナキ icon <link=8>月門</link><link=7>星灯</link>", gate, star}},
        {"a link to no word, or not a 32-bit number, adds nothing",
            {Entry("", "<link=5>a</link><link=x1>b</link><link=99999999999>c</link><link=8>d</link>")},
            {"narration <link=5>a</link><link=x1>b</link><link=99999999999>c</link><link=8>d</link>", gate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        Opened opened = Open(world, c.contents);
        ASSERT_TRUE(opened.log);
        auto* view = dynamic_cast<StoryLogDialogView*>(opened.log->DialogView());
        ASSERT_TRUE(view);
        EXPECT_EQ(Entries(*view), c.entries);
    }
}

TEST(StoryLogDialog, ScrollsToTheLastEntryOnlyWhenTheContentIsTallerThanTheView)
{
    struct Case {
        const char* name;
        int entries;
        bool scrolls;
    };
    for (const Case& c : {Case {"short", 2, false}, Case {"long", 40, true}}) {
        SCOPED_TRACE(c.name);
        ReadingWorld world;
        std::vector<LogTextContent> contents;
        for (int i = 0; i < c.entries; ++i)
            contents.push_back(Entry("", "行 " + std::to_string(i)));
        Opened opened = Open(world, contents);
        auto* view = dynamic_cast<StoryLogDialogView*>(opened.log->DialogView());
        ASSERT_TRUE(view);
        view->Scroll()->SetVerticalNormalizedPosition(1.0f);
        const float before = view->Scroll()->VerticalNormalizedPosition();
        world.Frames(StoryLogDialogView::ScrollDelayFrames + 2);
        const float position = view->Scroll()->VerticalNormalizedPosition();
        if (c.scrolls)
            EXPECT_NEAR(position, 0.0f, 1e-4f);
        else
            EXPECT_FLOAT_EQ(position, before);
    }
}

TEST(StoryLogDialog, ScrollPositionIsClampedAndNoneWhenNothingOverflows)
{
    EXPECT_FALSE(StoryLogDialogView::ScrollPosition(1000.0f, 1000.0f, -100.0f, 0.0f, 100.0f, 0.0f));
    EXPECT_FALSE(StoryLogDialogView::ScrollPosition(500.0f, 1000.0f, -100.0f, 0.0f, 100.0f, 0.0f));
    // The last entry at the bottom of 3000 behind 1000: the bottom.
    EXPECT_FLOAT_EQ(*StoryLogDialogView::ScrollPosition(3000.0f, 1000.0f, -3000.0f, 0.0f, 100.0f, 0.0f), 0.0f);
    // Half way down.
    EXPECT_FLOAT_EQ(*StoryLogDialogView::ScrollPosition(3000.0f, 1000.0f, -2000.0f, 0.0f, 100.0f, 0.0f), 0.5f);
    // Above the top is the top.
    EXPECT_FLOAT_EQ(*StoryLogDialogView::ScrollPosition(3000.0f, 1000.0f, 500.0f, 0.0f, 100.0f, 0.0f), 1.0f);
}

TEST(StoryLogDialog, ClosesOnItsButtonItsAreaOrTheBackKeyWithTheBackSound)
{
    for (const char* way : {"button", "area", "back"}) {
        SCOPED_TRACE(way);
        ReadingWorld world;
        Opened opened = Open(world, {Entry("", "一行")});
        ASSERT_TRUE(opened.log);
        world.sounds->played.clear();
        const std::string what = way;
        const engine::Node& root = opened.log->DialogView()->GetNode();
        if (what == "button")
            world.input.Tap(*root.Find("WindowCanvas/Window/CloseButton"));
        else if (what == "area")
            world.input.TapAt({20.0f, 20.0f});
        else
            world.input.PressBack();
        world.FramesUntil([&] { return opened.closing.IsCompleted(); });
        EXPECT_TRUE(opened.closing.IsCompleted());
        EXPECT_EQ(world.sounds->played, std::vector<std::string>({"Back"}));
    }
}

} // namespace
} // namespace ostrel
