// A build remakes only the files whose sources changed since the last one, and removes the
// files that nothing makes any more. Each test starts from a copy of the sample and of the
// directory the fixture built from it.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace ostrel::content {
namespace {

using namespace testing;
using ostrel::testing::TempFolder;

// Each test owns a private copy of the sources and of the built output, so its edits cannot reach
// another test. The map _before is filled once in SetUp and not refreshed, so Touched() measures
// against the copied output however many builds have run since.
class IncrementalBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyTree(Sources, _folder / "content");
        CopyTree(Sample, _folder / "out");
        _before = WriteTimes(_folder / "out");
        // A file written now must not share its time stamp with the copies.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Builds over the copied output, not into an empty directory, so the tool finds the files and
    // the manifest of the previous build there.
    ToolRun Build() { return RunTool(_folder, (_folder / "content").string() + " -o " + (_folder / "out").string()); }

    // The files the last build wrote or removed, the manifest left out.
    std::set<std::string> Touched() const
    {
        const auto after = WriteTimes(_folder / "out");
        std::set<std::string> touched;
        // A file counts as written when it is new or its time differs in either direction; its
        // bytes are not compared, so a file remade with the same content is still reported.
        for (const auto& [file, time] : after) {
            const auto before = _before.find(file);
            if (before == _before.end() || before->second != time)
                touched.insert(file);
        }
        // A removed file has no entry in the new listing, so it takes a second pass over the old
        // one to find it.
        for (const auto& [file, time] : _before) {
            if (!after.contains(file))
                touched.insert(file);
        }
        touched.erase(".ostrel-content.json");
        return touched;
    }

    // Passing 0 for files means the number in the copied output. That is _before.size() - 1,
    // because the map also holds the manifest, which the tool's count leaves out.
    std::string Summary(size_t made, size_t removed, size_t files = 0) const
    {
        return "ostrel-content: " + std::to_string(files ? files : _before.size() - 1) + " files in "
            + (_folder / "out").string() + ", " + std::to_string(made) + " made, " + std::to_string(removed)
            + " removed\n";
    }

    TempFolder _folder;
    std::map<std::string, fs::file_time_type> _before;
};

TEST_F(IncrementalBuildTest, UnchangedSourcesRebuildNothing)
{
    const ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(0, 0));
    EXPECT_EQ(WriteTimes(_folder / "out"), _before) << "the manifest is left alone too";
}

TEST_F(IncrementalBuildTest, AChangedSheetRemakesItsScenarioAlone)
{
    Edit(_folder / "content/scenario/story_0101.csv", "「……見ない顔だな」", "「……見かけない顔だな」");
    const ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(1, 0));
    EXPECT_EQ(Touched(), std::set<std::string> {"Master/Scenario/101.bytes"});
}

TEST_F(IncrementalBuildTest, AChangedGlossaryRemakesTheMasterDataAndEveryScenario)
{
    // Every scenario's ruby and links come from the glossary.
    Edit(_folder / "content/master/dictionary_word.json", "\"Ruby\": \"ひもり\"", "\"Ruby\": \"ともしもり\"");
    const ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    // The expected set is built from the scenarios present in the output, so the test holds when
    // stories are added to the sample.
    std::set<std::string> expected {"Master/MasterData_1_0.bytes"};
    for (const auto& entry : fs::directory_iterator(_folder / "out/Master/Scenario"))
        expected.insert("Master/Scenario/" + entry.path().filename().string());
    EXPECT_EQ(Touched(), expected);
    EXPECT_EQ(run.out, Summary(expected.size(), 0));
}

TEST_F(IncrementalBuildTest, AChangedBodyRemakesThePicturesThatShowIt)
{
    Edit(_folder / "content/art/bodies.csv", "haruse,#c8692f,", "haruse,#3060c0,");
    const ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    const std::set<std::string> touched = Touched();
    for (const char* file :
        {"Images/Character/full/haruse.png", "Images/Character/icon/character_icon_round_haruse.png",
            "Images/Chapter/Character/3.png", "Images/Still/still_haruse_lighthouse.png"})
        EXPECT_TRUE(touched.contains(file)) << file;
    // Sharing a character's name is not enough to be remade: haruse_oar.png has to stay as it was
    // when the row of haruse changes.
    for (const char* file : {"Images/Character/full/haruse_oar.png", "Images/Character/full/yunaki.png",
             "Images/Story/Thumbnail/story_301.png", "Master/MasterData_1_0.bytes"})
        EXPECT_FALSE(touched.contains(file)) << file;
    // The number of pictures is not fixed here; the tool's own count has to agree with the time
    // stamps.
    EXPECT_EQ(run.out, Summary(touched.size(), 0));
}

TEST_F(IncrementalBuildTest, APictureNothingMakesAnyMoreIsRemoved)
{
    const fs::path pictures = _folder / "content/art/pictures.csv";
    const std::string sheet = TempFolder::Read(pictures);
    TempFolder::Write(pictures, sheet + "Images/Extra/spare,gradient,8,8,#000000,#ffffff,,\n");
    ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    // One picture more than the copied output. With 50 files and a manifest, _before.size() is 51,
    // which is also the new total of files.
    EXPECT_EQ(run.out, Summary(1, 0, _before.size()));
    EXPECT_TRUE(fs::is_regular_file(_folder / "out/Images/Extra/spare.png"));

    TempFolder::Write(pictures, sheet);
    run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(0, 1));
    EXPECT_FALSE(fs::exists(_folder / "out/Images/Extra/spare.png"));
    // Compared with _before, adding the picture and taking it away again leaves no trace.
    EXPECT_EQ(Touched(), std::set<std::string> {});
}

TEST_F(IncrementalBuildTest, AFileRemovedFromTheOutputIsMadeAgain)
{
    // No source changes here, so the build has to notice that an output is absent.
    fs::remove(_folder / "out/Se/waves.wav");
    const ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(1, 0));
    EXPECT_EQ(TempFolder::Read(_folder / "out/Se/waves.wav"), TempFolder::Read(Sample / "Se/waves.wav"));
}

} // namespace
} // namespace ostrel::content
