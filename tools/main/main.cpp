// The loopback test server as a program: serves the order, data and chart connections on loopback
// addresses until interrupted, so the workstation can be run against it by hand. By default it runs the
// demo market (every desk, moving prices, see README.md); --bare keeps the plain server of the tests.
//
//   loopback_server [address ...] [--data PORT] [--order PORT] [--chart PORT] [--login RESULT]
//                   [--seed N] [--bare]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/CLoopbackDemoMarket.h"
#include "tools/CLoopbackServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> addresses;
    int dataPort = 7002, orderPort = 7001, chartPort = 7003, login = 0, seed = 1;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](int& out) {
            if (i + 1 < argc)
                out = std::atoi(argv[++i]);
        };
        if (arg == "--data")
            next(dataPort);
        else if (arg == "--order")
            next(orderPort);
        else if (arg == "--chart")
            next(chartPort);
        else if (arg == "--login")
            next(login);
        else if (arg == "--seed")
            next(seed);
        else if (arg == "--bare")
            bare = true;
        else
            addresses.push_back(arg);
    }
    if (addresses.empty())
        addresses.push_back("127.0.0.1");

    CLoopbackServer server;
    std::unique_ptr<CLoopbackDemoMarket> demo;
    if (!bare) {
        demo = std::make_unique<CLoopbackDemoMarket>(static_cast<uint32_t>(seed));
        demo->Install(server);
    }
    server.SetLoginResult(login);
    for (const std::string& address : addresses) {
        if (!server.Listen(address, dataPort, 2) || !server.Listen(address, orderPort, 1) ||
            !server.Listen(address, chartPort, 9)) {
            std::fprintf(stderr, "can't listen on %s (loopback addresses only)\n", address.c_str());
            return 1;
        }
        std::printf("listening on %s: data %d, order %d, chart %d\n", address.c_str(), dataPort, orderPort, chartPort);
    }
    if (demo)
        std::printf("demo market: %zu symbols, seed %d\n", demo->Symbols().size(), seed);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Start();
    if (demo)
        demo->Start();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!demo)
            server.SendMarketData(2, 1);
    }
    if (demo)
        demo->Stop();
    server.Stop();
    return 0;
}
