/*
 * Starts a devserver process and a client world whose settings point at it, so that tests exchange
 * real requests. Send passes a request to the communicator, and Await and RunUntil then run frames
 * until the answer has arrived. The admin client talks to the server's port directly, outside the
 * client under test. The master data, the database and whatever a test downloads lie in one
 * temporary directory, which goes away with the object.
 */
#pragma once

#include "../ServerWorld.h"
#include "tools/devserver/DevServerProcess.h"
#include "tools/devserver/GameMaster.h"
#include "tools/devserver/WireClient.h"

#include "engine/io/WriteFileAtomically.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace ostrel::testing {

// The client, over libcurl, against a devserver of its own on loopback.
class DevServerClient {
public:
    explicit DevServerClient(std::vector<std::string> serverFlags = {})
    {
        char pattern[] = "/tmp/ostrel-client-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("no temporary directory");
        directory = pattern;
        engine::WriteFileAtomically(directory / "MasterData_1_0.bytes", GameMasterFile());
        // The order matters: the server is given the path of the file just written, and the
        // client's settings need the server's base URL.
        server = std::make_unique<DevServerProcess>(
            directory / "MasterData_1_0.bytes", directory / "game.db", std::move(serverFlags));
        client = std::make_unique<ServerWorld>(ServerWorld::Transport::Curl,
            std::map<std::string, std::string> {{"ApiBaseUrl", server->BaseUrl()},
                {"BaseMasterDataURI", server->BaseUrl() + "/internal/tamber/ostrel/master_data_"}});
        admin = std::make_unique<WireClient>(server->Port());
    }
    ~DevServerClient()
    {
        // Taken down in reverse: the client while its server still runs, and the directory once no
        // process uses the database in it.
        client.reset();
        server.reset();
        std::filesystem::remove_all(directory);
    }

    // Runs frames with the machine's time passing, so that the network moves, until the
    // condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            client->world.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    template <class T> T Await(engine::Task<T>& task)
    {
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); })) << "no answer in time";
        return task.GetResult();
    }

    // Sends a request through Communicate and waits for the answer.
    template <class Request> auto Send(Request request, bool disableErrorHandling = false)
    {
        auto task = client->Server().Communicate(std::move(request), disableErrorHandling);
        return Await(task);
    }

    // Answers the next message dialog with OK and returns it.
    ServerWorld::Dialog AnswerDialog()
    {
        std::optional<ServerWorld::Dialog> shown;
        RunUntil([&] { return (shown = client->OpenDialog()).has_value(); });
        // The placeholder makes a comparison with the expected text fail, where reading the empty
        // optional would be undefined.
        if (!shown)
            return {"<none>", "<none>"};
        client->world.Frames(15);
        client->world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton");
        // Waits for the dialog to go, so that a following call cannot pick up the same one again.
        RunUntil([&] { return !client->OpenDialog(); });
        return *shown;
    }

    std::filesystem::path directory;
    std::unique_ptr<DevServerProcess> server;
    std::unique_ptr<ServerWorld> client;
    std::unique_ptr<WireClient> admin;
};

} // namespace ostrel::testing
