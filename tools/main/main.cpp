// The loopback test server as a program: serves the order, data and chart connections on loopback
// addresses until interrupted, so the workstation can be run against it by hand.
//
//   loopback_server [address ...] [--data PORT] [--order PORT] [--chart PORT] [--login RESULT]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/CLoopbackServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> addresses;
    int dataPort = 7002, orderPort = 7001, chartPort = 7003, login = 0;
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
        else
            addresses.push_back(arg);
    }
    if (addresses.empty())
        addresses.push_back("127.0.0.1");

    CLoopbackServer server;
    server.SetLoginResult(login);
    for (const std::string& address : addresses) {
        if (!server.Listen(address, dataPort, 2) || !server.Listen(address, orderPort, 1) ||
            !server.Listen(address, chartPort, 9)) {
            std::fprintf(stderr, "can't listen on %s (loopback addresses only)\n", address.c_str());
            return 1;
        }
        std::printf("listening on %s: data %d, order %d, chart %d\n", address.c_str(), dataPort, orderPort, chartPort);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Start();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.SendMarketData(2, 1);
    }
    server.Stop();
    return 0;
}
