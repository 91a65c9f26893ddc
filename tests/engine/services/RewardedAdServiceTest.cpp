/*
 * Checks a rewarded-ad service whose loads and showings end in a configured outcome. Callbacks
 * arrive while the frame loop runs, so the tests ask first and then run frames. The usual path is
 * Load, its callback with an ad, Show from inside that callback, and then one of the show
 * callbacks, with a Report collecting what happened. An ad that has been handed out stays usable
 * without its service, but can be shown only once.
 */
#include "engine/services/LocalRewardedAdService.h"

#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// What one load and showing reported, and on which frame.
struct Report {
    std::optional<int64_t> loadedAt;
    bool gotAd = false;
    std::optional<int32_t> loadError;
    std::string shown;
    std::optional<int64_t> shownAt;
};

class RewardedAdServiceTest : public ::testing::Test {
protected:
    // Two frames are added to allow for the fraction cut off by the conversion and for work that
    // starts a frame late. For 0.1 seconds this runs 6 + 2 = 8 frames.
    void RunSeconds(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f) + 2; ++i)
            loop.RunFrame(Frame);
    }

    Report LoadAndShow(LocalRewardedAdService& service)
    {
        Report report;
        // The callbacks write to report and loop by reference, so they must all have run before
        // this method returns. The second of frames run below has to outlast the configured load
        // and showing together.
        service.Load(
            "unit", AdRequest {{"keyword"}}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                report.loadedAt = loop.GetTime().FrameCount();
                report.gotAd = ad != nullptr;
                // The error is recorded apart from the ad, because a load can bring neither: no ad
                // and no error means that there was nothing to show.
                if (error)
                    report.loadError = error->code;
                if (!ad)
                    return;
                RewardedAd::ShowCallbacks callbacks;
                callbacks.onRewarded = [&] { report.shown = "rewarded", report.shownAt = loop.GetTime().FrameCount(); };
                callbacks.onClosedWithoutReward = [&] { report.shown = "closed"; };
                callbacks.onFailed
                    = [&](const AdError& failure) { report.shown = "failed " + std::to_string(failure.code); };
                ad->Show(std::move(callbacks));
            });
        RunSeconds(1.0f);
        return report;
    }

    FrameLoop loop;
};

TEST_F(RewardedAdServiceTest, OutcomesAsConfigured)
{
    struct Case {
        LocalRewardedAdService::Outcome outcome;
        bool gotAd;
        std::optional<int32_t> loadError;
        std::string shown;
    };
    using Outcome = LocalRewardedAdService::Outcome;
    // The configured code 3 appears in two places: as the load error for LoadFailed, and in the
    // show callback for ShowFailed. NoFill has no ad either, but carries no error.
    const Case cases[] = {
        {Outcome::Rewarded, true, std::nullopt, "rewarded"},
        {Outcome::ClosedWithoutReward, true, std::nullopt, "closed"},
        {Outcome::ShowFailed, true, std::nullopt, "failed 3"},
        {Outcome::LoadFailed, false, 3, ""},
        {Outcome::NoFill, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        LocalRewardedAdService service({c.outcome, 100, 200, 3});
        Report report = LoadAndShow(service);
        EXPECT_TRUE(report.loadedAt);
        EXPECT_EQ(report.gotAd, c.gotAd) << int(c.outcome);
        EXPECT_EQ(report.loadError, c.loadError) << int(c.outcome);
        EXPECT_EQ(report.shown, c.shown) << int(c.outcome);
    }
}

TEST_F(RewardedAdServiceTest, AnAdvertisementRunsItsLengthOnLaterFrames)
{
    LocalRewardedAdService service({LocalRewardedAdService::Outcome::Rewarded, 0, 500, 0});
    const int64_t start = loop.GetTime().FrameCount();
    Report report = LoadAndShow(service);
    ASSERT_TRUE(report.loadedAt && report.shownAt);
    // Even with a delay of 0 the callback waits for a later frame, so a caller can finish its own
    // setup after Load returns.
    EXPECT_GT(*report.loadedAt, start) << "no callback inside the call that asked";
    // 500 milliseconds at 60 frames a second are 30 frames; 29 leaves one frame for rounding.
    EXPECT_GE(*report.shownAt - *report.loadedAt, 29) << "half a second at 60 frames a second";
    ASSERT_EQ(service.Loads().size(), 1u);
    EXPECT_EQ(service.Loads()[0].unitId, "unit");
    EXPECT_EQ(service.Loads()[0].keywords, std::vector<std::string> {"keyword"});
    EXPECT_EQ(service.Shown(), 1);
}

TEST_F(RewardedAdServiceTest, AnAdvertisementOutlivesItsServiceAndShowsOnce)
{
    // Holds the ad beyond the inner block, where the service is destroyed before anything has been
    // shown.
    std::shared_ptr<RewardedAd> kept;
    {
        LocalRewardedAdService service({LocalRewardedAdService::Outcome::Rewarded, 0, 0, 5});
        service.Load("unit", {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) { kept = ad; });
        RunSeconds(0.1f);
    }
    ASSERT_TRUE(kept);
    std::string first;
    std::string second;
    // No frame runs between the two calls. The second is refused with the configured code 5, and
    // that must not cost the first its reward.
    kept->Show({[&] { first = "rewarded"; }, {}, {}});
    // A second reward would overwrite the text with "rewarded", so the check for "5" also rules
    // that out.
    kept->Show({[&] { second = "rewarded"; }, {}, [&](const AdError& error) { second = std::to_string(error.code); }});
    RunSeconds(0.1f);
    EXPECT_EQ(first, "rewarded");
    EXPECT_EQ(second, "5");
}

} // namespace
} // namespace engine
