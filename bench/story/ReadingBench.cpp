// The cost of a frame while the story player reads a story of 200 paragraphs headless (the
// typewriter, characters, backgrounds, fades and music at work), in auto mode and in skip mode
// (a tap every other frame), against an idle frame of the same application with no story open.
// Also the heap that reading leaves behind per paragraph, which should stay near zero: the
// reading keeps nothing per paragraph read, and the log is built only when it is opened.
#include "common/RatioReporter.h"

#include "story/StoryAssets.h"
#include "story/StoryDialogAssets.h"
#include "story/StoryPlayDialogAssets.h"
#include "story/StoryPlayDialogModel.h"
#include "story/StoryPlayDialogPresenter.h"

#include "savedata/NoServerRequiredSaveData.h"
#include "savedata/SaveData.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"
#include "sound/SoundAssets.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/DatabaseBuilder.h"

#include "framework/Application.h"
#include "framework/ApplicationActivator.h"
#include "framework/BuildSettings.h"
#include "framework/FrameworkAssets.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"
#include "framework/TemplateBuilding.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/ui/InputSimulator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Builds a small application in memory, opens the story player on a generated story and times
// single frames of the shared loop. World owns the loop, the in-memory assets and the open player;
// its constructor must finish before Open can look up the story row and show the dialog. Read then
// drives the frames, taps in skip mode, samples the heap and reopens the player when its closing
// task completes. The idle benchmark uses a World that is never opened, and main prints how far
// each reading lies above it. Simulated time advances by this fixed step, whatever a frame really
// costs.
constexpr float Step = 1.0f / 60.0f;
// Read samples the heap at indices 50 and 190, so a count below 191 would leave the heap counter
// out of the results.
constexpr int Paragraphs = 200;
// Not a milestone story: no attribution event.
constexpr int32_t StoryId = 5;

class BareRootView final : public RootView {
public:
    // Only declared here, because its body names BareRootPresenter, which in turn names this view;
    // the definition follows once both classes are complete.
    std::optional<PresenterType> RootPresenterAttribute() const override;
};

class BareRootPresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        // A coroutine member keeps only the raw this pointer in its frame, so this local copy
        // keeps the presenter alive while the view is being instantiated.
        auto self = shared_from_this();
        co_await InstantiateViewAsync<BareRootView>();
        co_return TransitionResult::Ok();
    }
};

std::optional<PresenterType> BareRootView::RootPresenterAttribute() const
{
    return PresenterType::Of<BareRootPresenter>();
}

void BuildScene(engine::Scene& scene)
{
    engine::Node& root = engine::Node::CreateIn(scene, "BareRootView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    build::Canvas("Canvas", root, camera.Camera());
    root.AddComponent<BareRootView>().SetBaseCameraData(camera.Camera());
    engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
}

// Rows refer to each other and to the assets by plain strings and ids. The chain for music is the
// paragraph's "bgm_daily", this row's "daily" and the clip World adds at "Bgm/daily"; changing one
// link means changing the others.
std::vector<uint8_t> MasterFile()
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterBgm> {MasterBgm(1, "bgm_daily", "", "daily", 0)});
    builder.Append(std::vector<MasterChapter> {MasterChapter(1, 1, "ソルネ", "", "", "", "", "", "")});
    builder.Append(std::vector<MasterSubChapter> {MasterSubChapter(1, 1, 0, "第一章", "出会い", 1, 1)});
    builder.Append(std::vector<MasterStory> {MasterStory(StoryId, "第1話", 1, 1, 1, std::nullopt, 0, std::nullopt, 0, 0,
        std::string("Story_Title_appear"), std::nullopt)});
    // The fixture's paragraphs use the second column, and World adds the pictures under the third,
    // as in "bg_room" and "Background/room".
    builder.Append(std::vector<MasterBackground> {
        MasterBackground(1, "bg_room", "room", "#FFE0C0", 0), MasterBackground(2, "bg_night", "night", "", 0)});
    // The first character has full, face and eye pictures, the second only a full one, which is
    // why World adds three sprites for one and a single sprite for the other.
    builder.Append(
        std::vector<MasterCharacterAssetSetting> {MasterCharacterAssetSetting(1, "yunaki_smile", "yunaki_full",
                                                      "yunaki_smile", "yunaki_eye", 10.0f, 20.0f, "ユナキ", "ユナキ"),
            MasterCharacterAssetSetting(2, "sorune_normal", "sorune_full", "", "", 0.0f, 0.0f, "ソルネ", "ソルネ")});
    return builder.Build();
}

Story FixtureStory()
{
    Story story;
    story.Id = StoryId;
    for (int i = 0; i < Paragraphs; ++i) {
        Paragraph paragraph;
        // Speakers alternate, so the name changes with each paragraph.
        const bool yunaki = i % 2 == 0;
        paragraph.Speaker = yunaki ? "ユナキ" : "ソルネ";
        paragraph.Message
            = "第" + std::to_string(i) + "段落。きりのは窓の外を眺めながら、あかりの言葉を思い出していた。";
        paragraph.LogMessage = paragraph.Message;
        // Backgrounds change on every tenth paragraph and alternate: 0 gets bg_room, 10 gets
        // bg_night, 20 gets bg_room again.
        if (i % 10 == 0)
            paragraph.Background = i % 20 == 0 ? "bg_room" : "bg_night";
        // Multiples of five alternate between even and odd, so the characters swap: paragraph 0
        // puts yunaki_smile in the centre and "null" on the left, paragraph 5 puts "null" in the
        // centre and sorune_normal on the left.
        if (i % 5 == 0) {
            paragraph.CharacterCenter = yunaki ? "yunaki_smile" : "null";
            paragraph.CharacterLeft = yunaki ? "null" : "sorune_normal";
        }
        // Applies to paragraphs 0, 25, 50 and so on up to 175, eight fades in a reading.
        if (i % 25 == 0)
            paragraph.FadeType = "0.25-0.5,0.5,0.5,1-1.75";
        if (i == 0)
            paragraph.Bgm = "bgm_daily";
        story.Paragraphs.push_back(std::move(paragraph));
    }
    return story;
}

void AddSprite(engine::MemoryAssetProvider& memory, const std::string& address)
{
    // Four pixels of four bytes each make the 16 bytes; the tiny texture keeps picture data out of
    // the heap figures.
    auto texture = std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255));
    memory.Add(address, engine::Sprite(texture));
}

// The application on a bare root screen, with the story player's templates, the master data,
// local player data and the sound managers.
struct World {
    World()
    {
        PresenterRegistry::Register<BareRootPresenter>();
        // Install hands back what was installed before; both previous values are kept so that the
        // destructor can restore them for the next World in the same process.
        _previousSettings
            = BuildSettings::Install(std::make_shared<const BuildSettings>(BuildSettings::Load(OSTREL_SETTINGS_FILE)));
        _previousPreferences = engine::PreferenceStore::Install(preferences);
        auto& assets = loop.Service<engine::AssetSystem>();
        assets.AddProvider(templates);
        assets.AddProvider(memory);
        auto& scenes = loop.Service<engine::SceneManager>();
        FrameworkAssets::Register(*templates, scenes);
        SoundAssets::Register(*templates);
        StoryDialogAssets::Register(*templates);
        StoryAssets::Register(*templates);
        StoryPlayDialogAssets::Register(*templates);
        // The suffix has to match the "bench" passed to LoadAsync further down.
        memory->Add("Master/MasterData_bench", engine::TextAsset(MasterFile()));
        for (const char* address : {"Images/Character/full/yunaki_full", "Images/Character/face/yunaki_smile",
                 "Images/Character/eye/yunaki_eye", "Images/Character/full/sorune_full", "Background/room",
                 "Background/night", "Images/Story/StoryPlay/story_serif_window_name_frame_def"})
            AddSprite(*memory, address);
        memory->Add("Bgm/daily", engine::AudioClip(48000, 1, int64_t(48000) * 60));
        Story story = FixtureStory();
        memory->Add(Story::ScenarioAddress(story.Id), engine::TextAsset(story.Encode()));

        scenes.RegisterScene("ReadingBenchScene", &BuildScene);
        scenes.LoadSceneAsync("ReadingBenchScene").Forget();
        // The scene load was started without being awaited, so frames are run until the
        // application exists, has a current presenter and has no transition under way. The steps
        // after this use Application::Instance() without checking it.
        Until([] {
            auto application = Application::Instance();
            return application && application->CurrentPresenter() && !application->IsExecutingTransition();
        });
        MasterManager::Instance().SetResourceLoader(Application::Instance()->ResourceLoader());
        Await(MasterManager::Instance().LoadAsync("bench"));
        Await(BgmManager::InitializeAsync());
        Await(SeManager::InitializeAsync());
        SaveData::SetInstance(Await(NoServerRequiredSaveData::CreateInstanceAndLoad()));
    }
    // The loop is still alive here, since members are destroyed after this body. The frame after
    // Dispose therefore runs with the bench's own preferences and settings, which are put back
    // only afterwards.
    ~World()
    {
        SaveData::SetInstance(nullptr);
        if (auto application = Application::Instance())
            application->Dispose();
        loop.RunFrame(Step);
        engine::PreferenceStore::Install(_previousPreferences);
        BuildSettings::Install(_previousSettings);
    }

    // The condition is tested before each frame, so one that already holds costs no frame. After
    // 100,000 frames it returns even if the condition is still false.
    void Until(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 100000 && !done(); ++frame)
            loop.RunFrame(Step);
    }
    // Nothing else advances the loop, so a task is awaited by running frames until it completes.
    template <class T> T Await(engine::Task<T> task)
    {
        Until([&] { return task.IsCompleted(); });
        return task.GetResult();
    }

    // Opens the story player on the fixture story, in auto mode when asked.
    void Open(bool autoMode)
    {
        const MasterStory& row = MasterManager::Instance().Database()->MasterStoryTable().FindById(StoryId);
        LocatorParameters parameters;
        parameters.Add(StoryPlayDialogPresenter::ParameterKeys::StoryPlayDialogModel,
            std::make_shared<StoryPlayDialogModel>(FixtureStory(), row));
        parameters.Add(StoryPlayDialogPresenter::ParameterKeys::ProceedNext, true);
        closing = DialogPresenter::ShowModalAsync<StoryPlayDialogPresenter>(std::move(parameters));
        // Completion is watched too, so a dialog that ends before it is ever shown does not keep
        // the wait going to its limit.
        Until([&] { return !Application::Instance()->ModalPresenters().empty() || closing.IsCompleted(); });
        if (closing.IsCompleted()) {
            // Asked for first so that, if it throws, that exception gets out instead of the
            // general one below.
            closing.GetResult();
            throw std::runtime_error("the story player closed at once");
        }
        player = std::dynamic_pointer_cast<StoryPlayDialogPresenter>(Application::Instance()->ModalPresenters().back());
        // The index is negative until the first paragraph starts; waiting here keeps the opening
        // frames out of the measurement.
        Until([&] { return player->Model().CurrentStoryMasterIndex >= 0; });
        if (autoMode)
            player->SetAutoMode(true);
    }
    bool Reading() const { return !closing.IsCompleted(); }

    // Declared first because input is built from it, and so also destroyed after the other
    // members.
    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    MasterManager::ScopedInstance master;
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> memory = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    // Starts out completed, so Reading() is false until Open stores a real dialog task.
    engine::Task<LocatorParameters> closing = engine::Task<LocatorParameters>::FromResult({});
    std::shared_ptr<StoryPlayDialogPresenter> player;

private:
    std::shared_ptr<engine::PreferenceStore> _previousPreferences;
    std::shared_ptr<const BuildSettings> _previousSettings;
};

size_t HeapInUse()
{
    // The fields of mallinfo2 are size_t, so large heaps do not wrap. Blocks that malloc maps
    // separately are counted in another field and not here.
    return mallinfo2().uordblks;
}

// Frames of readings, a new reading opened (untimed) when one ends. Heap growth is measured
// between paragraph 50 and paragraph 190 of the first reading.
void Read(benchmark::State& state, bool autoMode)
{
    World world;
    world.Open(autoMode);
    int64_t frame = 0;
    size_t heapAt50 = 0;
    size_t heapAt190 = 0;
    int readings = 0;
    for (auto _ : state) {
        world.loop.RunFrame(Step);
        ++frame;
        if (!autoMode && frame % 2 == 0 && world.Reading()) {
            const engine::Node& tapScreen = world.player->View()->GetStoryPlayView()->TapScreenTrigger()->GetNode();
            // Taps are left out while the tap screen is hidden.
            if (tapScreen.ActiveInHierarchy())
                world.input.Tap(tapScreen);
        }
        // The player is still held on the frame where the reading ends, so its model can be read
        // before the reset below.
        const int32_t index = world.player->Model().CurrentStoryMasterIndex;
        // An index lasts for many frames and comes round again in later readings; the zero check
        // keeps the first sample only.
        if (index == 50 && heapAt50 == 0)
            heapAt50 = HeapInUse();
        if (index == 190 && heapAt190 == 0)
            heapAt190 = HeapInUse();
        if (!world.Reading()) {
            ++readings;
            // Reopening runs many frames of its own, which must not be charged to a single timed
            // iteration.
            state.PauseTiming();
            // Dropped before Open, which would otherwise hold the old player until the new one is
            // on screen.
            world.player.reset();
            world.Open(autoMode);
            state.ResumeTiming();
        }
    }
    // Two finished readings and an index of 37 give 2 * 200 + 37 = 437. The max keeps a negative
    // index from lowering the sum.
    state.counters["paragraphs_read"]
        = readings * Paragraphs + std::max(0, world.player->Model().CurrentStoryMasterIndex);
    // Skipped unless both samples were taken. The divisor is 190 - 50, so growth of 14,000 bytes
    // gives 100 per paragraph; converting to double first lets a shrinking heap come out negative
    // instead of wrapping.
    if (heapAt50 && heapAt190)
        state.counters["heap_bytes_per_paragraph"]
            = (static_cast<double>(heapAt190) - static_cast<double>(heapAt50)) / 140.0;
}

void BM_ReadingAutoFrame(benchmark::State& state)
{
    Read(state, true);
}
// A fixed count, 500 simulated seconds, spares the library's trial runs, each of which would build
// a new World.
BENCHMARK(BM_ReadingAutoFrame)->Iterations(30000)->Unit(benchmark::kMicrosecond);

void BM_ReadingSkipFrame(benchmark::State& state)
{
    Read(state, false);
}
BENCHMARK(BM_ReadingSkipFrame)->Iterations(30000)->Unit(benchmark::kMicrosecond);

void BM_IdleApplicationFrame(benchmark::State& state)
{
    World world;
    for (auto _ : state)
        world.loop.RunFrame(Step);
}
BENCHMARK(BM_IdleApplicationFrame)->Iterations(30000)->Unit(benchmark::kMicrosecond);

void PrintAboveIdle(const bench::RatioReporter& reporter, const char* what, const std::string& reading)
{
    // Both times are in seconds: 0.0007 against 0.0003 adds 0.0004, printed as 0.400 ms and "met".
    // A NaN on either side carries through the subtraction, and nothing is printed.
    const double added = reporter.Seconds(reading) - reporter.Seconds("BM_IdleApplicationFrame");
    if (std::isnan(added))
        return;
    std::printf("%s: %.3f ms per frame above an idle frame (goal <= 0.5 ms: %s)\n", what, added * 1000.0,
        added <= 0.0005 ? "met" : "NOT MET");
}

} // namespace
} // namespace ostrel

int main(int argc, char** argv)
{
    // The benchmark names are repeated here as strings, so renaming a benchmark function means
    // changing them too.
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        ostrel::PrintAboveIdle(reporter, "reading in auto mode", "BM_ReadingAutoFrame");
        ostrel::PrintAboveIdle(reporter, "reading in skip mode", "BM_ReadingSkipFrame");
    });
}
