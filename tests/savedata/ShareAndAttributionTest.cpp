#include "savedata/AttributionUtil.h"
#include "savedata/SocialShareManager.h"

#include "engine/serial/Png.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/RecordingShareSheet.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::SaveDataWorld;

class ShareAndAttributionTest : public ::testing::Test {
protected:
    // The recorders are declared above the previous services and so are built first, ready for
    // Install. The destructor puts the old services back in the opposite order.
    ShareAndAttributionTest()
        : _previousSheet(engine::ShareSheet::Install(sheet)),
          _previousAttribution(engine::AttributionService::Install(attribution))
    {
    }
    ~ShareAndAttributionTest() override
    {
        engine::AttributionService::Install(_previousAttribution);
        engine::ShareSheet::Install(_previousSheet);
    }

    SaveDataWorld w;
    std::shared_ptr<engine::RecordingShareSheet> sheet = std::make_shared<engine::RecordingShareSheet>();
    std::shared_ptr<engine::RecordingAttributionService> attribution
        = std::make_shared<engine::RecordingAttributionService>();

private:
    std::shared_ptr<engine::ShareSheet> _previousSheet;
    std::shared_ptr<engine::AttributionService> _previousAttribution;
};

TEST_F(ShareAndAttributionTest, ShareTextsGetLineBreaksAndEmoji)
{
    EXPECT_EQ(
        SocialShareManager::PrepareText("今日も:cat:\\nよろしく:exclamation:"), "今日も🐱\nよろしく❗️");
    // A name without an emoji, such as :dog:, stays as it is. The text ends in two backslashes and
    // an n: the second backslash and the n become the line break, and the first backslash is left
    // standing.
    EXPECT_EQ(SocialShareManager::PrepareText(":cherry_blossom::smiling_imp::fox_face: :dog: \\\\n"),
        "🌸😈🦊 :dog: \\\n");
    SocialShareManager::Share("a\\nb", "https://example.com", std::nullopt);
    ASSERT_EQ(sheet->shared.size(), 1u);
    EXPECT_EQ(sheet->shared[0], (engine::ShareContent {"a\nb", "https://example.com", std::nullopt}));
}

TEST_F(ShareAndAttributionTest, TwoTicketSharesLeaveOneTemporaryPictureTheSecond)
{
    SocialShareManager::ShareTextAndTexture("one", engine::Texture2D(1, 1, {255, 0, 0, 255}));
    SocialShareManager::ShareTextAndTexture("two", engine::Texture2D(1, 1, {0, 0, 255, 255}));
    auto path = w.folder / "SocialShare" / "TemporaryShareImage.png";
    EXPECT_EQ(SocialShareManager::ImagePath(), path);
    ASSERT_EQ(sheet->shared.size(), 2u);
    EXPECT_EQ(sheet->shared[1].imagePath, path);
    auto second = engine::serial::Png::EncodeRgba8(1, 1, std::vector<uint8_t> {0, 0, 255, 255});
    // The file must hold exactly the encoding of the blue pixel, which shows that the second share
    // replaced the red one under the same path.
    EXPECT_EQ(testing::TempFolder::Read(path), std::string(second.begin(), second.end()));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(w.folder / "SocialShare"))
        ++files;
    EXPECT_EQ(files, 1u);
    // An empty texture has no picture to write, so the call throws instead of sharing the text
    // alone.
    EXPECT_THROW(SocialShareManager::ShareTextAndTexture("none", engine::Texture2D()), std::invalid_argument);
}

TEST_F(ShareAndAttributionTest, TheServiceStartsWithTheBuildsTokensAndEveryReadingSendsItsEvent)
{
    AttributionUtil::Initialize();
    ASSERT_TRUE(attribution->configuration);
    EXPECT_EQ(attribution->configuration->appToken, "k7tq2wz9rmxe");
    EXPECT_EQ(attribution->configuration->environment, "production");
    EXPECT_EQ(attribution->configuration->secret, (engine::AttributionSecret {1, 0, 0, 0, 0}));
    AttributionUtil::TrackFinishTutorial();
    AttributionUtil::TrackFinishStory3();
    AttributionUtil::TrackFinishStory3();
    AttributionUtil::TrackFinishChapter1();
    // An event is sent for each call, with no check for repeats: finishing story 3 twice gives its
    // token twice.
    EXPECT_EQ(attribution->events, (std::vector<std::string> {"p4kx8n", "r9wz2h", "r9wz2h", "t1mq5v"}));
    // The secret is exactly five signed 64-bit numbers. The largest such value must come through
    // unchanged, and a list of four is refused.
    EXPECT_EQ(AttributionUtil::ParseSecret("7,-1,9223372036854775807,0,42"),
        (engine::AttributionSecret {7, -1, 9223372036854775807, 0, 42}));
    EXPECT_THROW(AttributionUtil::ParseSecret("1,2,3,4"), std::invalid_argument);
}

TEST_F(ShareAndAttributionTest, TheAdvertisingIdIsAwaitedOnlyForAWhile)
{
    attribution->advertisingId = "";
    EXPECT_EQ(w.Await(AttributionUtil::GetIdfa()), "");
    attribution->advertisingId = "ad-123";
    EXPECT_EQ(w.Await(AttributionUtil::GetIdfa()), "ad-123");

    // With no id set, the recorder keeps the callback instead of answering, so the test decides
    // when the answer comes.
    attribution->advertisingId.reset();
    auto late = AttributionUtil::GetIdfa();
    attribution->pendingAdvertisingIdCallbacks.back()("ad-late");
    EXPECT_EQ(w.Await(std::move(late)), "ad-late");

    auto silent = AttributionUtil::GetIdfa();
    // Turns the timeout into frames at 60 a second and stops ten short. A timeout of 1000 ms would
    // be 60 frames, of which 50 are run, so the task must still be waiting.
    w.world.Frames(AttributionUtil::AdvertisingIdTimeoutMilliSec * 60 / 1000 - 10);
    EXPECT_FALSE(silent.IsCompleted());
    EXPECT_EQ(w.Await(std::move(silent), 30), "") << "a service that never answers gives no id";
    // This answer arrives after its wait has ended and the task has been consumed; the callback
    // must still be callable then.
    attribution->pendingAdvertisingIdCallbacks.back()("too late");
}

TEST_F(ShareAndAttributionTest, TheTrackingStatusComesFromTheService)
{
    attribution->trackingStatus = engine::TrackingStatus::Authorized;
    EXPECT_EQ(AttributionUtil::GetAppTrackingAuthorizationStatus(), ATTStatus::Authorized);
    EXPECT_EQ(w.Await(AttributionUtil::ConfirmForATTCore()), ATTStatus::Authorized);
    // A number outside the known statuses becomes Unknown rather than an invalid enum value.
    EXPECT_EQ(AttributionUtil::ToATTStatus(17), ATTStatus::Unknown);
}

} // namespace
} // namespace ostrel
