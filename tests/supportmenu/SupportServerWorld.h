#pragma once

#include "savedata/PushNotificationManager.h"

#include "masterdata/MasterManager.h"

#include "engine/async/Task.h"
#include "engine/core/Clock.h"
#include "engine/services/RecordingClipboard.h"
#include "engine/services/RecordingLocalNotifications.h"

#include "DevServerProcess.h"
#include "ServerTestSettings.h"
#include "framework/FrameworkWorld.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace ostrel::testing {

// The support dialogs against the stand-in server over loopback: the framework's world with
// the support templates, the game's master data (with the name dialog's character 1001), a
// recorded clipboard, and a player signed in whose save data is current.
class SupportServerWorld {
public:
    SupportServerWorld();
    ~SupportServerWorld();
    SupportServerWorld(const SupportServerWorld&) = delete;
    SupportServerWorld& operator=(const SupportServerWorld&) = delete;

    // A new installation: a new client id and auth token, then the player data loaded.
    void SignInAsNewPlayer();

    template <class T> T Await(engine::Task<T> task)
    {
        RunUntil([&] { return task.IsCompleted(); });
        EXPECT_TRUE(task.IsCompleted()) << "no answer from the stand-in server";
        return task.GetResult();
    }
    // Frames in real time, since the server answers in real time; false after 20 s.
    template <class Predicate> bool RunUntil(Predicate done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The simple class names of the modal stack, bottom first.
    std::string Modals() const;

    TempFolder folder;
    std::unique_ptr<DevServerProcess> server;
    std::unique_ptr<ServerTestSettings> settings;
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::shared_ptr<engine::RecordingLocalNotifications> notifications
        = std::make_shared<engine::RecordingLocalNotifications>();
    std::shared_ptr<engine::RecordingClipboard> clipboard = std::make_shared<engine::RecordingClipboard>();
    MasterManager::ScopedInstance master;
    PushNotificationManager::ScopedInstance push;
    std::unique_ptr<FrameworkWorld> world;

private:
    std::shared_ptr<engine::Clock> _previousClock;
    std::shared_ptr<engine::LocalNotifications> _previousNotifications;
    std::shared_ptr<engine::Clipboard> _previousClipboard;
};

} // namespace ostrel::testing
