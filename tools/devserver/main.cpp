// devserver: the stand-in game API server, on 127.0.0.1 only.
//   devserver --port 0 --master FILE --db FILE
// Prints "listening on 127.0.0.1:PORT" as its first line and serves until SIGTERM or SIGINT.
// Bad input: one line naming the file and the fault on standard error and exit code 2.
#include "DevServer.h"
#include "GameState.h"

#include "cli/CommandLine.h"
#include "engine/io/ReadWholeFile.h"
#include "masterdata/database/MemoryDatabase.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t MaxMasterBytes = size_t(1) << 30;

int Serve(
    int port, const std::string& masterPath, const std::string& databasePath, const devserver::GameOptions& options)
{
    // Signals are taken by one thread with sigwait; every other thread, the server's included,
    // inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<uint8_t> masterFile = engine::ReadWholeFile(masterPath, MaxMasterBytes);
    std::shared_ptr<const ostrel::MemoryDatabase> master;
    try {
        master = std::make_shared<const ostrel::MemoryDatabase>(masterFile);
    } catch (const std::exception& error) {
        throw std::runtime_error(masterPath + ": " + error.what());
    }
    devserver::GameState game(databasePath, master, options);

    devserver::DevServer server(game, std::move(masterFile));
    const int bound = server.Bind(port);
    if (bound <= 0) {
        throw std::runtime_error("127.0.0.1:" + std::to_string(port) + ": cannot listen there");
    }
    std::cout << "listening on 127.0.0.1:" << bound << std::endl;
    if (!std::cout) {
        // Whoever started the server cannot learn its port.
        throw std::runtime_error("standard output: cannot write");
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

} // namespace

int main(int argc, char** argv)
{
    ostrel::CommandLine line("devserver", "The stand-in game API server for the demo and the end-to-end tests.");
    CLI::App& app = line.App();
    int port = 0;
    std::string masterPath;
    std::string databasePath;
    devserver::GameOptions options;
    app.add_option("--port", port, "port on 127.0.0.1; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--master", masterPath, "master-data file: the stories and chapters, served to clients too")
        ->required();
    app.add_option("--db", databasePath, "SQLite file that keeps the game's state")->required();
    app.add_option("--access-token-ttl", options.accessTokenSeconds, "seconds an access token stays valid")
        ->check([](const std::string& text) {
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            return *end == '\0' && seconds > 0 ? std::string() : "expected seconds above 0, found " + text;
        });
    app.add_option("--server-version", options.serverVersion, "the version every answer reports")
        ->check(CLI::Range(int64_t {0}, std::numeric_limits<int64_t>::max()));
    return line.Run(argc, argv, [&] { return Serve(port, masterPath, databasePath, options); });
}
