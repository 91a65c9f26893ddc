/*
 * Checks the real device information of the local machine, then the replacement of the
 * process-wide DeviceInfo by an in-memory one.
 */
#include "engine/services/LocalDeviceInfo.h"
#include "engine/services/MemoryDeviceInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace engine {
namespace {

TEST(LocalDeviceInfoTest, GivesAStableIdThatIsNotTheMachineId)
{
    LocalDeviceInfo first;
    LocalDeviceInfo second;
    EXPECT_TRUE(std::regex_match(first.DeviceUniqueIdentifier(), std::regex("[0-9a-f]{32}")));
    std::string machineId;
    std::ifstream("/etc/machine-id") >> machineId;
    // The id is compared between instances only where a machine id could be read.
    if (!machineId.empty()) {
        EXPECT_EQ(first.DeviceUniqueIdentifier(), second.DeviceUniqueIdentifier());
        EXPECT_NE(first.DeviceUniqueIdentifier(), machineId);
    }
    EXPECT_FALSE(first.DeviceModel().empty());
    EXPECT_FALSE(first.OperatingSystem().empty());
}

TEST(DeviceInfoTest, AnInstalledInstanceAnswersUntilReplaced)
{
    auto fake = std::make_shared<MemoryDeviceInfo>();
    fake->model = "Pixel Test";
    // The earlier instance is kept so that later tests get it back.
    auto previous = DeviceInfo::Install(fake);
    EXPECT_EQ(DeviceInfo::Current()->DeviceModel(), "Pixel Test");
    DeviceInfo::Install(previous);
    EXPECT_NE(DeviceInfo::Current(), fake);
}

} // namespace
} // namespace engine
