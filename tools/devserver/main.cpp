// devserver: the stand-in game API server, on 127.0.0.1 only.
//   devserver --port 0 --master FILE --db FILE
// Prints "listening on 127.0.0.1:PORT" as its first line and serves until SIGTERM or SIGINT.
// Bad input: one line naming the file and the fault on standard error and exit code 2.
#include "DevServer.h"
#include "GameState.h"

#include "engine/io/ReadWholeFile.h"
#include "masterdata/database/MemoryDatabase.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int BadInput = 2;
constexpr size_t MaxMasterBytes = size_t(1) << 30;

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("The stand-in game API server for the demo and the end-to-end tests.", "devserver");
    int port = 0;
    std::string masterPath;
    std::string databasePath;
    devserver::GameOptions options;
    app.add_option("--port", port, "port on 127.0.0.1; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--master", masterPath, "master-data file: the stories and chapters, served to clients too")
        ->required();
    app.add_option("--db", databasePath, "SQLite file that keeps the game's state")->required();
    app.add_option("--access-token-ttl", options.accessTokenSeconds, "seconds an access token stays valid")
        ->check(CLI::PositiveNumber);
    app.add_option("--server-version", options.serverVersion, "the version every answer reports")
        ->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        std::cout << app.help();
        return std::cout.flush() ? 0 : 1;
    } catch (const CLI::ParseError& error) {
        std::cerr << "devserver: " << error.what() << "\n";
        return BadInput;
    }

    // Signals are taken by one thread with sigwait; every other thread, the server's included,
    // inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<uint8_t> masterFile;
    std::shared_ptr<const ostrel::MemoryDatabase> master;
    try {
        masterFile = engine::ReadWholeFile(masterPath, MaxMasterBytes);
        master = std::make_shared<const ostrel::MemoryDatabase>(masterFile);
    } catch (const std::exception& error) {
        std::string what = error.what();
        std::cerr << "devserver: " << (what.rfind(masterPath, 0) == 0 ? what : masterPath + ": " + what) << "\n";
        return BadInput;
    }
    std::unique_ptr<devserver::GameState> game;
    try {
        game = std::make_unique<devserver::GameState>(databasePath, master, options);
    } catch (const std::exception& error) {
        std::cerr << "devserver: " << error.what() << "\n";
        return BadInput;
    }

    devserver::DevServer server(*game, std::move(masterFile));
    int bound = server.Bind(port);
    if (bound <= 0) {
        std::cerr << "devserver: 127.0.0.1:" << port << ": cannot listen there\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << bound << std::endl;
    if (!std::cout) {
        std::cerr << "devserver: standard output: cannot write\n";
        return 1;
    }

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Serve();
    // Serving ended on its own: wake the waiting thread so that it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
