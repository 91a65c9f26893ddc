/*
 * Checks local versions of platform services: sharing, attribution, the clipboard, the battery
 * level and quitting. All but quitting work on files in a temporary folder, so the tests look at
 * what a service wrote or plant what it should read. The outbox and the clipboard keep their state
 * on disk, which lets a new object carry on where an earlier one stopped. Quitting goes through
 * the current runtime and shows up as a request there.
 */
#include "engine/services/ApplicationQuit.h"
#include "engine/services/FileClipboard.h"
#include "engine/services/LocalAttributionService.h"
#include "engine/services/LocalDeviceInfo.h"
#include "engine/services/OutboxShareSheet.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/log/LogCapture.h"
#include "engine/serial/Json.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using ostrel::testing::TempFolder;

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    return serial::Json::Parse(TempFolder::Read(file));
}

TEST(OutboxShareSheetTest, EachShareIsANumberedJsonWithACopyOfItsPicture)
{
    TempFolder folder;
    TempFolder::Write(folder / "picture.png", "PNG bytes");
    OutboxShareSheet sheet(folder / "outbox");
    sheet.Share({"今日も🐱", std::nullopt, folder / "picture.png"});
    // The original changes after the share, so the old bytes found below prove that the picture
    // was copied during Share and not merely referred to.
    TempFolder::Write(folder / "picture.png", "other bytes");
    sheet.Share({"second", "https://example.com/a", std::nullopt});

    auto first = ReadJson(folder / "outbox" / "000001.json");
    EXPECT_EQ(first["text"], "今日も🐱");
    // Indexing a non-const document gives null for a missing key as well, so this holds whether
    // the field is written as null or left out.
    EXPECT_TRUE(first["url"].is_null());
    EXPECT_EQ(first["image"], "000001.png");
    EXPECT_EQ(TempFolder::Read(folder / "outbox" / "000001.png"), "PNG bytes");
    auto second = ReadJson(folder / "outbox" / "000002.json");
    EXPECT_EQ(second["url"], "https://example.com/a");
    EXPECT_TRUE(second["image"].is_null());
    EXPECT_EQ(TempFolder::Mode(folder / "outbox" / "000002.json"), 0600u);
    // A new sheet on the same outbox goes on counting.
    OutboxShareSheet(folder / "outbox").Share({"third", std::nullopt, std::nullopt});
    // The new sheet has no memory of the first, so the number 3 has to come from the outbox's
    // contents. Counting from 1 again would clash with the first share.
    EXPECT_TRUE(std::filesystem::exists(folder / "outbox" / "000003.json"));
}

TEST(OutboxShareSheetTest, AShareWhosePictureCannotBeReadIsReportedAndNotHalfWritten)
{
    TempFolder folder;
    OutboxShareSheet sheet(folder / "outbox");
    LogCapture log(LogLevel::Warning);
    sheet.Share({"text", std::nullopt, folder / "missing.png"});
    EXPECT_EQ(log.Lines().size(), 1u);
    // is_empty throws for a missing path, so the outbox itself must exist by now. Neither a JSON
    // without its picture nor a leftover file may be in it.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "outbox"));
}

TEST(LocalAttributionServiceTest, LogsEventsAfterTheStartAndNeverTheSecret)
{
    TempFolder folder;
    LocalAttributionService service(folder / "attribution.json");
    LogCapture log(LogLevel::Warning);
    // An event before Start earns one warning and is not kept for later: the file holds just the
    // two events that follow.
    service.TrackEvent("early1");
    EXPECT_EQ(log.Lines().size(), 1u);
    service.Start({"k7tq2wz9rmxe", "production", {7, 1234567890123, 22, 33, 44}});
    // A second Start changes nothing; the token and environment checked below are those of the
    // first.
    service.Start({"other", "sandbox", {}});
    // The same token twice must give two entries, as events are a log and not a set.
    service.TrackEvent("p4kx8n");
    service.TrackEvent("p4kx8n");

    std::string text = TempFolder::Read(folder / "attribution.json");
    auto document = serial::Json::Parse(text);
    EXPECT_EQ(document["appToken"], "k7tq2wz9rmxe");
    EXPECT_EQ(document["environment"], "production");
    ASSERT_EQ(document["events"].size(), 2u);
    EXPECT_EQ(document["events"][1]["token"], "p4kx8n");
    // Searching the raw text finds the number in whatever field it might appear.
    EXPECT_EQ(text.find("1234567890123"), std::string::npos);
    EXPECT_EQ(TempFolder::Mode(folder / "attribution.json"), 0600u);

    // "unset" and 99 are values the service is not expected to answer with, so a callback that did
    // not run would show. Both answers are checked right after the call, so they must arrive
    // inside it.
    std::string advertisingId = "unset";
    service.RequestAdvertisingId([&](std::string id) { advertisingId = std::move(id); });
    EXPECT_EQ(advertisingId, "");
    int32_t answered = 99;
    service.RequestTrackingAuthorization([&](int32_t status) { answered = status; });
    EXPECT_EQ(answered, int32_t(TrackingStatus::Denied));
    EXPECT_EQ(service.GetTrackingStatus(), TrackingStatus::Denied);
}

TEST(FileClipboardTest, HoldsTheLastTextAcrossInstances)
{
    TempFolder folder;
    // Each line uses a new temporary object, so nothing but the file can carry the text along.
    // With no file yet, the text is empty.
    EXPECT_EQ(FileClipboard(folder / "clipboard").GetText(), "");
    FileClipboard(folder / "clipboard").SetText("引き継ぎコード ABC-123");
    FileClipboard(folder / "clipboard").SetText("second");
    EXPECT_EQ(FileClipboard(folder / "clipboard").GetText(), "second");
    EXPECT_EQ(TempFolder::Mode(folder / "clipboard"), 0600u);
}

TEST(LocalDeviceInfoTest, ReadsTheFirstBatteryAndMinusOneWithoutOne)
{
    TempFolder folder;
    EXPECT_EQ(LocalDeviceInfo(folder.Path()).BatteryLevel(), -1.0f);
    // The mains supply has a capacity too, so the service has to choose by type; taking any supply
    // with a capacity could give 1.0 where 0.42 is expected.
    TempFolder::Write(folder / "AC" / "type", "Mains\n");
    TempFolder::Write(folder / "AC" / "capacity", "100\n");
    TempFolder::Write(folder / "BAT0" / "type", "Battery\n");
    TempFolder::Write(folder / "BAT0" / "capacity", "42\n");
    LocalDeviceInfo device(folder.Path());
    EXPECT_FLOAT_EQ(device.BatteryLevel(), 0.42f);
    // The same object answers differently once the file changes, so the level is read at each call
    // and not remembered. Text that is no number counts as having no battery.
    TempFolder::Write(folder / "BAT0" / "capacity", "garbage\n");
    EXPECT_EQ(device.BatteryLevel(), -1.0f);
}

TEST(ApplicationQuitTest, TheDefaultAsksTheLoopToEnd)
{
    FrameLoop loop;
    EXPECT_FALSE(Runtime::Current().QuitRequested());
    // Quit only records a request and returns, which is why the test can look at the flag
    // afterwards.
    ApplicationQuit::Current()->Quit();
    EXPECT_TRUE(Runtime::Current().QuitRequested());
}

} // namespace
} // namespace engine
