/*
 * Runs AssetSystem on a real FrameLoop and checks when loads end, what they share and what they
 * refuse. The first half loads from a MemoryAssetProvider with scripted delays and failures, and
 * covers frame timing, reference counts, unloading and cancellation. The second half adds a
 * ContentDirectoryProvider over a temporary directory and covers how addresses map to files,
 * damaged files, and paths or links that lead outside. Loads advance only while a test runs
 * frames, so each test first steps the loop, usually through RunUntilDone, and then takes the
 * result.
 */
#include "AssetFileBytes.h"

#include "engine/assets/AssetAddress.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/ContentDirectoryProvider.h"
#include "engine/assets/MemoryAssetProvider.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/VideoClip.h"
#include "engine/async/Cancellation.h"
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace engine::testing;

constexpr float Step = 1.0f / 60.0f;

// Fails the test if any address reaches it.
class RecordingProvider final : public AssetProvider {
public:
    bool Contains(const std::string& address, AssetKind) const override
    {
        // Both methods record the address, so a mere question about an asset counts as reaching
        // the provider.
        seen.push_back(address);
        return true;
    }
    Task<std::shared_ptr<Asset>> LoadAsync(FrameLoop&, const std::string& address, AssetKind) override
    {
        seen.push_back(address);
        // Answers with a real asset, so an address that slipped through would also show up as a
        // load that succeeds.
        return Task<std::shared_ptr<Asset>>::FromResult(std::make_shared<TextAsset>(std::string_view("reached")));
    }
    // Mutable because Contains is const and still has to record.
    mutable std::vector<std::string> seen;
};

class AssetSystemTest : public ::testing::Test {
protected:
    // The asset system is a service of the loop, so the loop must be declared before the
    // reference. The memory provider already exists here, because member initialisers run before
    // the constructor's body.
    AssetSystemTest() : assets(loop.Service<AssetSystem>()) { assets.AddProvider(memory); }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(Step);
    }
    // Runs frames until the task ends; returns the frame it ended in.
    template <class T> int64_t RunUntilDone(const Task<T>& task, int limit = 20)
    {
        // The limit keeps a task that never ends from hanging the test; the check after the loop
        // then reports it. The returned frame is counted from the loop's start, not from this
        // call.
        for (int i = 0; i < limit && !task.IsCompleted(); ++i)
            loop.RunFrame(Step);
        EXPECT_TRUE(task.IsCompleted());
        return loop.GetTime().FrameCount();
    }
    template <class T> std::string FailureOf(Task<T>& task)
    {
        // The task has to be finished before its result or its exception can be taken.
        RunUntilDone(task);
        try {
            task.GetResult();
        } catch (const AssetLoadException& error) {
            return error.what();
        }
        // Reached only when the load succeeded. The empty string returned then also fails the
        // callers' searches for text in the message.
        ADD_FAILURE() << "load did not fail with AssetLoadException";
        return {};
    }

    FrameLoop loop;
    AssetSystem& assets;
    std::shared_ptr<MemoryAssetProvider> memory = std::make_shared<MemoryAssetProvider>();
};

TEST_F(AssetSystemTest, LoadCompletesInTheNextFrameEvenWhenCached)
{
    auto text = memory->Add("Master/Scenario/101", TextAsset(std::string_view("paragraphs")));
    loop.RunFrame(Step);

    // One frame has already run, so the load ends in frame 2. The cached one below is asked for in
    // frame 2 and ends in frame 3, no sooner than an uncached load would.
    auto first = assets.Load<TextAsset>("Master/Scenario/101");
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(RunUntilDone(first), 2);
    auto loaded = first.GetResult();
    EXPECT_EQ(loaded, text);
    EXPECT_EQ(loaded->Address(), "Master/Scenario/101");

    auto again = assets.Load<TextAsset>("Master/Scenario/101");
    EXPECT_FALSE(again.IsCompleted());
    EXPECT_EQ(RunUntilDone(again), 3);
    EXPECT_EQ(again.GetResult(), text);
    // Each load takes its own reference, although the provider was asked only once.
    EXPECT_EQ(assets.ReferenceCount("Master/Scenario/101", AssetKind::Text), 2);
    EXPECT_EQ(memory->LoadCount("Master/Scenario/101"), 1);
}

TEST_F(AssetSystemTest, DelayedLoadCompletesAfterItsDelay)
{
    memory->Add("Bgm/title", AudioClip(44100, 2, 44100));
    memory->SetDelayFrames("Bgm/title", 3);
    auto load = assets.Load<AudioClip>("Bgm/title");
    RunFrames(3);
    EXPECT_FALSE(load.IsCompleted());
    // Three frames more than the one frame every load takes.
    EXPECT_EQ(RunUntilDone(load), 4);
    EXPECT_EQ(load.GetResult()->Frequency(), 44100);
}

TEST_F(AssetSystemTest, ADelayedLoadWaitsOnTheAssetSystemsLoopWhenANewerOneExists)
{
    memory->Add("Bgm/title", AudioClip(44100, 2, 44100));
    memory->SetDelayFrames("Bgm/title", 3);
    // This loop is never run. A delay that waited on the newest loop would never pass, and the
    // load would hit the frame limit.
    FrameLoop newer;
    auto load = assets.Load<AudioClip>("Bgm/title");
    EXPECT_EQ(RunUntilDone(load), 4);
}

TEST_F(AssetSystemTest, ConcurrentLoadsOfOneAddressShareOneProviderLoad)
{
    memory->Add("Images/Common/transparent", Sprite(std::make_shared<Texture2D>(1, 1, std::vector<uint8_t>(4))));
    memory->SetDefaultDelayFrames(2);
    auto a = assets.Load<Sprite>("Images/Common/transparent");
    // With a delay of two frames, one frame leaves the first load unfinished, so the second finds
    // it under way and not yet cached.
    loop.RunFrame(Step);
    EXPECT_FALSE(a.IsCompleted()) << "still in the provider: the second load joins it";
    auto b = assets.Load<Sprite>("Images/Common/transparent");
    RunUntilDone(a);
    RunUntilDone(b);
    // Both callers get the same object. Sharing saves the provider's work but not the count: there
    // is still one reference for each load.
    EXPECT_EQ(a.GetResult(), b.GetResult());
    EXPECT_EQ(memory->LoadCount("Images/Common/transparent"), 1);
    EXPECT_EQ(assets.ReferenceCount("Images/Common/transparent", AssetKind::Sprite), 2);
}

TEST_F(AssetSystemTest, ReleaseCountsReferencesAndUnloadDropsOnlyUnusedAssets)
{
    memory->Add("Se/tap", AudioClip(22050, 1, 100));
    memory->Add("Se/back", AudioClip(22050, 1, 100));
    auto tap1 = assets.Load<AudioClip>("Se/tap");
    auto tap2 = assets.Load<AudioClip>("Se/tap");
    auto back = assets.Load<AudioClip>("Se/back");
    // None of the three loads has a delay, so waiting for the last one asked for is enough to take
    // the results of all.
    RunUntilDone(back);
    back.GetResult();
    // This pointer keeps the clip itself alive through the unload below, so the later checks are
    // about what the asset system remembers and not about the object's lifetime.
    auto tap = tap1.GetResult();
    EXPECT_EQ(tap2.GetResult(), tap);

    EXPECT_TRUE(assets.Release(tap));
    EXPECT_EQ(assets.ReferenceCount("Se/tap", AssetKind::Audio), 1);
    EXPECT_TRUE(assets.Release(tap));
    EXPECT_FALSE(assets.Release(tap)) << "a third release has no reference to give back";
    EXPECT_FALSE(assets.Release(std::make_shared<AudioClip>(1, 1, 1))) << "never loaded here";
    EXPECT_FALSE(assets.Release(nullptr));
    // A count of zero does not drop the asset at once: it stays cached until an unload is asked
    // for.
    EXPECT_TRUE(assets.IsCached("Se/tap", AssetKind::Audio));

    auto unload = assets.UnloadUnusedAssetsAsync();
    RunUntilDone(unload);
    unload.GetResult();
    EXPECT_FALSE(assets.IsCached("Se/tap", AssetKind::Audio));
    // This clip was never released, so its one reference protects it from the unload.
    EXPECT_TRUE(assets.IsCached("Se/back", AssetKind::Audio));
    EXPECT_FALSE(assets.Release(tap)) << "forgotten with the unload";

    auto reload = assets.Load<AudioClip>("Se/tap");
    RunUntilDone(reload);
    EXPECT_NE(reload.GetResult(), nullptr);
    // The unload emptied the cache, so the provider is asked a second time, and the count starts
    // again at 1.
    EXPECT_EQ(memory->LoadCount("Se/tap"), 2);
    EXPECT_EQ(assets.ReferenceCount("Se/tap", AssetKind::Audio), 1);
}

TEST_F(AssetSystemTest, CancellationEndsTheLoadAndTakesNoReference)
{
    memory->Add("Background/room", Sprite());
    memory->SetDelayFrames("Background/room", 5);
    CancellationTokenSource source;
    auto cancelled = assets.Load<Sprite>("Background/room", source.Token());
    auto kept = assets.Load<Sprite>("Background/room");
    // Two of the five delay frames pass, so the cancellation arrives while the provider is still
    // working.
    RunFrames(2);
    source.Cancel();
    // One frame is enough for the cancelled load to end, well before the asset would have arrived.
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_THROW(cancelled.GetResult(), OperationCanceledException);
    EXPECT_FALSE(kept.IsCompleted()) << "the other load of the address goes on";
    RunUntilDone(kept);
    EXPECT_NE(kept.GetResult(), nullptr);
    // Two loads were asked for, but only the one that delivered its asset holds a reference.
    EXPECT_EQ(assets.ReferenceCount("Background/room", AssetKind::Sprite), 1);
}

TEST_F(AssetSystemTest, CancellationTable)
{
    memory->Add("a", TextAsset(std::string_view("x")));
    // One timing of a cancellation against a load. The delay is how long the provider takes beyond
    // the one frame of a plain load.
    struct Case {
        const char* name;
        int delayFrames;
        int cancelAfterFrames; // -1: cancelled before the load is asked for
        bool expectCanceled;
    };
    // With no delay and a cancellation after 0 frames, the token is cancelled before any frame
    // could deliver the asset, so the load ends cancelled. With a cancellation after 3 frames, the
    // load has already ended in the first one, and the late cancellation changes nothing.
    const Case cases[] = {
        {"already cancelled", 0, -1, true},
        {"already cancelled, asset slow", 4, -1, true},
        {"cancelled after arriving, before delivery", 0, 0, true},
        {"cancelled while the provider works", 4, 2, true},
        {"cancelled after completion", 0, 3, false},
    };
    for (const Case& c : cases) {
        // All cases share one address and one asset system, so the delay is set anew each time.
        memory->SetDelayFrames("a", c.delayFrames);
        CancellationTokenSource source;
        if (c.cancelAfterFrames < 0)
            source.Cancel();
        auto load = assets.Load<TextAsset>("a", source.Token());
        EXPECT_FALSE(load.IsCompleted()) << c.name << ": a load never ends in the frame it was asked";
        if (c.cancelAfterFrames >= 0) {
            RunFrames(c.cancelAfterFrames);
            source.Cancel();
        }
        RunUntilDone(load);
        EXPECT_EQ(load.IsCanceled(), c.expectCanceled) << c.name;
        if (c.expectCanceled)
            EXPECT_THROW(load.GetResult(), OperationCanceledException) << c.name;
        else
            EXPECT_TRUE(assets.Release(load.GetResult())) << c.name;
        // Zero in both branches: a cancelled load takes no reference, and the successful one has
        // just given its reference back.
        EXPECT_EQ(assets.ReferenceCount("a", AssetKind::Text), 0) << c.name;
        // Each case starts with nothing in flight and nothing cached.
        RunFrames(c.delayFrames + 1);
        // The frames just run, five at a delay of 4, give a provider load that may outlast its
        // cancelled caller time to finish. With no references left, the unload can then drop the
        // asset.
        auto unload = assets.UnloadUnusedAssetsAsync();
        RunUntilDone(unload);
        unload.GetResult();
        EXPECT_FALSE(assets.IsCached("a", AssetKind::Text)) << c.name;
    }
}

TEST_F(AssetSystemTest, FailureNamesTheAddressAndIsNotRemembered)
{
    memory->SetFailure("Master/MasterData_1_0", "transport failed");
    auto failed = assets.Load<TextAsset>("Master/MasterData_1_0");
    std::string message = FailureOf(failed);
    EXPECT_NE(message.find("\"Master/MasterData_1_0\""), std::string::npos) << message;
    EXPECT_NE(message.find("transport failed"), std::string::npos) << message;

    // Neither an asset nor a failure is set for this address, so the message has to come from the
    // lookup itself.
    auto missing = assets.Load<TextAsset>("Master/Nothing");
    message = FailureOf(missing);
    EXPECT_NE(message.find("\"Master/Nothing\""), std::string::npos) << message;
    EXPECT_NE(message.find("no such asset"), std::string::npos) << message;

    // Once the cause is gone the same address must load. A remembered failure would be returned
    // again without asking the provider.
    memory->ClearFailure("Master/MasterData_1_0");
    memory->Add("Master/MasterData_1_0", TextAsset(std::string_view("db")));
    auto retried = assets.Load<TextAsset>("Master/MasterData_1_0");
    RunUntilDone(retried);
    EXPECT_EQ(retried.GetResult()->Text(), "db");
}

TEST_F(AssetSystemTest, KindsAtOneAddressAreSeparateAssets)
{
    memory->Add("Images/x", Sprite());
    auto asText = assets.Load<TextAsset>("Images/x");
    std::string message = FailureOf(asText);
    // The address exists, but only as a sprite, so the message must name the type that was asked
    // for.
    EXPECT_NE(message.find("TextAsset"), std::string::npos) << message;
    auto asSprite = assets.Load<Sprite>("Images/x");
    RunUntilDone(asSprite);
    EXPECT_NE(asSprite.GetResult(), nullptr);
}

TEST_F(AssetSystemTest, LoadsStartedDuringACompletionAreDeliveredLater)
{
    memory->Add("a", TextAsset(std::string_view("a")));
    memory->Add("b", TextAsset(std::string_view("b")));
    std::vector<std::pair<std::string, int64_t>> order;
    // Named, so that the captures outlive the suspended coroutine.
    auto body = [&]() -> Task<void> {
        // The coroutine resumes while the first load is being delivered, in frame 1. The load it
        // asks for from there must wait for frame 2 and not join the delivery in progress.
        auto a = co_await assets.Load<TextAsset>("a");
        order.emplace_back(a->Text(), loop.GetTime().FrameCount());
        assets.Release(a);
        auto b = co_await assets.Load<TextAsset>("b");
        order.emplace_back(b->Text(), loop.GetTime().FrameCount());
    };
    auto chain = body();
    RunUntilDone(chain);
    chain.GetResult();
    // Stops the test here if an entry is missing, as the next lines index the vector.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], std::make_pair(std::string("a"), int64_t(1)));
    EXPECT_EQ(order[1], std::make_pair(std::string("b"), int64_t(2)));
}

class ContentDirectoryTest : public AssetSystemTest {
protected:
    void SetUp() override
    {
        // An array and not a string literal, because mkdtemp overwrites the X characters in place
        // with the name it made.
        char pattern[] = "/tmp/ostrel-assets-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        outside = pattern;
        // The content directory lies one level below the temporary one, so tests can put files
        // outside it that are still removed at the end.
        root = outside / "content";
        fs::create_directories(root);
        content = std::make_shared<ContentDirectoryProvider>(root);
        // The empty memory provider was added first by the base fixture. It holds nothing in these
        // tests, so assets can only come from the directory.
        assets.AddProvider(content);
    }
    // Symbolic links are removed themselves and not followed, so links to system files leave their
    // targets alone.
    void TearDown() override { fs::remove_all(outside); }

    void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const fs::path& path, const std::string& text)
    {
        Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    }

    fs::path outside;
    fs::path root;
    std::shared_ptr<ContentDirectoryProvider> content;
};

TEST_F(ContentDirectoryTest, AddressPlusTheKindsExtension)
{
    // A text asset is found with the .bytes extension, and also without one, as the next file
    // shows.
    Write(root / "Master/MasterData_1_0.bytes", "master");
    Write(root / "Master/Scenario/101", "scenario as-is");
    Write(root / "Images/Character/full/x.png", PngHeader(300, 600));
    Write(root / "Bgm/title_loop.ogg", OggVorbis(44100, 2, 441000));
    Write(root / "Se/tap.wav", Wav(22050, 1, 16, 2205));
    Write(root / "Movies/opening.mp4", "video");

    auto master = assets.Load<TextAsset>("Master/MasterData_1_0");
    auto scenario = assets.Load<TextAsset>("Master/Scenario/101");
    auto sprite = assets.Load<Sprite>("Images/Character/full/x");
    // The same file serves both as a sprite and as a texture, because each kind is loaded on its
    // own.
    auto texture = assets.Load<Texture2D>("Images/Character/full/x");
    auto music = assets.Load<AudioClip>("Bgm/title_loop");
    auto sound = assets.Load<AudioClip>("Se/tap");
    auto video = assets.Load<VideoClip>("Movies/opening");
    // Only the last load asked for is waited on; the test counts on the earlier ones having ended
    // by then.
    RunUntilDone(video);

    auto masterData = master.GetResult();
    EXPECT_EQ(masterData->Text(), "master");
    EXPECT_EQ(masterData->Address(), "Master/MasterData_1_0");
    EXPECT_EQ(scenario.GetResult()->Text(), "scenario as-is");
    auto picture = sprite.GetResult();
    EXPECT_EQ(picture->Width(), 300);
    EXPECT_EQ(picture->Height(), 600);
    EXPECT_EQ(texture.GetResult()->Height(), 600);
    // 441000 frames at 44100 a second are 10 s, and 2205 at 22050 are 0.1 s.
    EXPECT_DOUBLE_EQ(music.GetResult()->LengthSeconds(), 10.0);
    EXPECT_DOUBLE_EQ(sound.GetResult()->LengthSeconds(), 0.1);
    // The bytes of "video" are handed over as they are, without being parsed.
    EXPECT_EQ(video.GetResult()->Encoded().size(), 5u);
}

TEST_F(ContentDirectoryTest, ImageDecoderSuppliesPixels)
{
    Write(root / "Images/dot.png", PngHeader(1, 1));
    // The decoder ignores its input and returns one red pixel. The file is only a header without
    // image data, so a pixel can come from nowhere else.
    content->SetImageDecoder([](std::vector<uint8_t>) { return Texture2D(1, 1, {255, 0, 0, 255}); });
    auto texture = assets.Load<Texture2D>("Images/dot");
    RunUntilDone(texture);
    auto decoded = texture.GetResult();
    ASSERT_TRUE(decoded->HasPixels());
    EXPECT_EQ(decoded->Pixels()[0], 255);
}

TEST_F(ContentDirectoryTest, DamagedFileFailsNamingTheAddress)
{
    Write(root / "Images/broken.png", "not a picture");
    auto load = assets.Load<Sprite>("Images/broken");
    std::string message = FailureOf(load);
    // The message must carry both the address, which the file reader does not know, and the
    // reader's own reason.
    EXPECT_NE(message.find("\"Images/broken\""), std::string::npos) << message;
    EXPECT_NE(message.find("not a PNG"), std::string::npos) << message;
}

TEST_F(ContentDirectoryTest, UnsafeAddressesNeverReachAProvider)
{
    // This file really exists beside the content directory, so "../secret" would load if it were
    // followed. A refusal is therefore not just a missing file.
    Write(outside / "secret.bytes", "secret");
    // An address cut short at its NUL would name this file and load it.
    Write(root / "inside.bytes", "inside");
    auto recorder = std::make_shared<RecordingProvider>();
    // A second system on the same loop, with the recorder as its only provider, shows whether an
    // address gets past the system's own check.
    AssetSystem system(loop);
    system.AddProvider(recorder);

    const std::string secretAbsolute = (outside / "secret").string();
    // Each address comes with a piece of the message it should cause. The length of 19 keeps what
    // follows the NUL: 6 letters, the NUL and 12 more characters.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", "empty"},
        {"../secret", "\"..\""},
        {"a/../../secret", "\"..\""},
        {"..", "\"..\""},
        {"Images/..", "\"..\""},
        {secretAbsolute, "absolute"},
        {"/etc/passwd", "absolute"},
        {std::string("inside\0../../secret", 19), "NUL"},
        {std::string("\0", 1), "NUL"},
    };
    for (const auto& [address, reason] : cases) {
        auto direct = assets.Load<TextAsset>(address);
        auto recorded = system.Load<TextAsset>(address);
        loop.RunFrame(Step);
        // Stays empty if the load succeeds, and then the search for the reason fails.
        std::string message;
        try {
            direct.GetResult();
        } catch (const AssetLoadException& error) {
            message = error.what();
            EXPECT_EQ(error.Address(), address);
        }
        // Addresses are quoted for printing because some of them contain a NUL.
        EXPECT_NE(message.find(reason), std::string::npos) << AssetAddress::Quote(address) << ": " << message;
        EXPECT_THROW(recorded.GetResult(), AssetLoadException) << AssetAddress::Quote(address);
        // The provider is also asked directly, without the asset system in front of it, and must
        // refuse by itself.
        EXPECT_FALSE(content->Contains(address, AssetKind::Text)) << AssetAddress::Quote(address);
    }
    EXPECT_TRUE(recorder->seen.empty());

    // Names that only look alike are fine.
    for (const char* address : {"a..b", "...", "Images/.hidden", "inside"})
        EXPECT_TRUE(AssetAddress::IsValid(address)) << address;
}

// Runs its tests once for each way of checking that a file lies beneath the content directory.
// Both ways must give the same answers.
class ContentDirectoryLinkTest : public ContentDirectoryTest, public ::testing::WithParamInterface<BeneathCheck> {
protected:
    // The text at the address through a provider that checks as the test says, or the
    // load's failure.
    std::string LoadThroughLinks(const std::string& address)
    {
        // A new system and provider for each call, so nothing is cached from an earlier address
        // and the provider uses the check under test instead of the default one.
        AssetSystem system(loop);
        system.AddProvider(std::make_shared<ContentDirectoryProvider>(root, GetParam()));
        auto load = system.Load<TextAsset>(address);
        RunUntilDone(load);
        try {
            // The prefix keeps a loaded text from being mistaken for an error message.
            return "loaded " + std::string(load.GetResult()->Text());
        } catch (const AssetLoadException& error) {
            EXPECT_EQ(error.Address(), address);
            return error.what();
        }
    }
};

TEST_P(ContentDirectoryLinkTest, LinksOutOfTheDirectoryAreRefused)
{
    Write(outside / "outside/secret", "secret");
    fs::create_symlink("/etc/passwd", root / "passwd");
    // This link leads from the content directory to its parent, so "up/outside/secret" ends at the
    // file written above without ".." in the address.
    fs::create_symlink("..", root / "up");
    fs::create_symlink("/proc/self/environ", root / "environ");
    // This link points to itself and can never be resolved. It is expected to be refused with the
    // same message as a link that leads out.
    fs::create_symlink("loop", root / "loop");
    for (const char* address : {"passwd", "up/outside/secret", "environ", "loop"}) {
        EXPECT_EQ(LoadThroughLinks(address),
            "the address \"" + std::string(address) + "\" leads out of the content directory through a link");
        // The provider still says it has the address, so the load reports the link as the reason
        // and not a missing asset.
        EXPECT_TRUE(ContentDirectoryProvider(root, GetParam()).Contains(address, AssetKind::Text)) << address;
    }
}

TEST_P(ContentDirectoryLinkTest, LinksThatStayInsideAreFollowed)
{
    Write(root / "Master/real.bytes", "real");
    fs::create_symlink("real.bytes", root / "Master/alias.bytes");
    // A link to a directory: "Linked/alias" passes through it and then through the file link
    // inside.
    fs::create_symlink("Master", root / "Linked");
    fs::create_directories(root / "Stories");
    // The target climbs out of Stories but stays in the content directory, so ".." within a link
    // is allowed as long as the end lies inside.
    fs::create_symlink("../Master/real.bytes", root / "Stories/across.bytes");
    for (const char* address : {"Master/alias", "Linked/real", "Linked/alias", "Stories/across"})
        EXPECT_EQ(LoadThroughLinks(address), "loaded real") << address;
    // A link that dangles is an asset that is not there.
    fs::create_symlink("gone.bytes", root / "Master/dangling.bytes");
    EXPECT_NE(LoadThroughLinks("Master/dangling").find("no such asset"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Checks, ContentDirectoryLinkTest,
    ::testing::Values(BeneathCheck::Kernel, BeneathCheck::CanonicalPath),
    [](const ::testing::TestParamInfo<BeneathCheck>& info) {
        // The names tell the two runs apart in the test output.
        return info.param == BeneathCheck::Kernel ? "Kernel" : "CanonicalPath";
    });

TEST_F(ContentDirectoryTest, DirectoriesAndMissingFilesAreNotAssets)
{
    fs::create_directories(root / "Bgm");
    // Opening a FIFO would wait for a writer that never comes.
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    // Text assets may have no extension, so "Bgm" and "pipe" do match existing entries. They must
    // be turned down because they are not regular files.
    for (const char* address : {"Bgm", "Bgm/", "Se/missing", "pipe"}) {
        auto load = assets.Load<TextAsset>(address);
        std::string message = FailureOf(load);
        EXPECT_NE(message.find("no such asset"), std::string::npos) << message;
    }
}

} // namespace
} // namespace engine
