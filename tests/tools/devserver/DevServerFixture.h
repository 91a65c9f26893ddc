/*
 * Runs a devserver process on a temporary directory for each test, with a client connected to its
 * port. SetUp writes the master file before Start launches the server on it. Calling Start again
 * replaces both but keeps the directory, so a test can restart the server on the same database.
 */
#pragma once

#include "tools/devserver/DevServerProcess.h"
#include "tools/devserver/GameMaster.h"
#include "tools/devserver/WireClient.h"

#include "engine/io/WriteFileAtomically.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace ostrel::testing {

// A devserver of its own for each test: a fresh database beside the game's master file.
class DevServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/ostrel-devserver-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _directory = pattern;
        engine::WriteFileAtomically(MasterPath(), GameMasterFile());
        Start();
    }
    void TearDown() override
    {
        // The directory goes last, after the client and the server that use it.
        _client.reset();
        _server.reset();
        std::filesystem::remove_all(_directory);
    }

    void Start(std::vector<std::string> extra = {})
    {
        _server = std::make_unique<DevServerProcess>(MasterPath(), DatabasePath(), std::move(extra));
        _client = std::make_unique<WireClient>(_server->Port());
    }
    std::filesystem::path MasterPath() const { return _directory / "MasterData_1_0.bytes"; }
    std::filesystem::path DatabasePath() const { return _directory / "game.db"; }
    WireClient& Client() { return *_client; }

    std::filesystem::path _directory;
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<WireClient> _client;
};

} // namespace ostrel::testing
