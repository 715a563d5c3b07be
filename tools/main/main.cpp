// The loopback test server as a program: serves the order, data and chart connections on loopback
// addresses until interrupted, so the workstation can be run against it by hand. By default it runs the
// demo market (every desk, moving prices, see README.md); --bare keeps the plain server of the tests.
//
//   loopback_server [address ...] [--data PORT] [--order PORT] [--chart PORT] [--login RESULT]
//                   [--seed N] [--bare]

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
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
// A signal handler may safely write only a few kinds of object, this type among them, so it just
// sets the flag and the loop in main does the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: loopback_server [ADDRESS ...] [--order PORT] [--data PORT] [--chart PORT]\n"
                 "                       [--login RESULT] [--seed N] [--bare]\n"
                 "\n"
                 "Serves the order, data and chart connections on each loopback ADDRESS (127.0.0.0/8,\n"
                 "default 127.0.0.1) until interrupted.\n"
                 "  --order PORT    order connection port (default 7001)\n"
                 "  --data PORT     market data connection port (default 7002)\n"
                 "  --chart PORT    chart connection port (default 7003)\n"
                 "  --login RESULT  the result every login gets (default 0: accepted)\n"
                 "  --seed N        seed of the demo market's moves; a seed repeats a run's prices (default 1)\n"
                 "  --bare          the plain test server (fixed answers) instead of the demo market\n"
                 "  --help          this text\n");
}

// A whole number for a switch; false when the text is not one.
bool ReadNumber(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // No digits leaves end at the start of the text, and trailing characters leave it short of the
    // terminator: "7002" is taken, "7002x" and "" are not. On failure out keeps its value.
    if (end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> addresses;
    int dataPort = 7002, orderPort = 7001, chartPort = 7003, login = 0, seed = 1;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Points at the variable the switch sets, so the five numeric switches share one branch;
        // null means the argument is something else.
        int* number = arg == "--data"    ? &dataPort
                      : arg == "--order" ? &orderPort
                      : arg == "--chart" ? &chartPort
                      : arg == "--login" ? &login
                      : arg == "--seed"  ? &seed
                                         : nullptr;
        if (number) {
            // The next argument is taken as the value even when it starts with a dash, so "--login
            // -1" sets -1.
            if (i + 1 >= argc || !ReadNumber(argv[i + 1], *number)) {
                std::fprintf(stderr, "loopback_server: %s needs a number\n\n", arg.c_str());
                Usage(stderr);
                return 2;
            }
            // Steps over the value, which would otherwise be read as an address.
            ++i;
        } else if (arg == "--bare") {
            bare = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "loopback_server: unknown switch %s\n\n", arg.c_str());
            Usage(stderr);
            return 2;
        } else {
            addresses.push_back(arg);
        }
    }
    if (addresses.empty())
        addresses.push_back("127.0.0.1");

    CLoopbackServer server;
    std::unique_ptr<CLoopbackDemoMarket> demo;
    if (!bare) {
        // A negative seed wraps to unsigned: -1 becomes 4294967295.
        demo = std::make_unique<CLoopbackDemoMarket>(static_cast<uint32_t>(seed));
        // The demo's handlers go in before the server listens or starts, so no connection can
        // arrive ahead of them.
        demo->Install(server);
    }
    server.SetLoginResult(login);
    for (const std::string& address : addresses) {
        // The last argument is the connection kind: 2 for data, 1 for order, 9 for chart. The
        // first port that fails ends the program with code 1; bad arguments give 2.
        if (!server.Listen(address, dataPort, 2) || !server.Listen(address, orderPort, 1) ||
            !server.Listen(address, chartPort, 9)) {
            std::fprintf(stderr, "can't listen on %s (loopback addresses only)\n", address.c_str());
            return 1;
        }
        std::printf("listening on %s: data %d, order %d, chart %d\n", address.c_str(), dataPort, orderPort, chartPort);
    }
    if (demo)
        std::printf("demo market: %zu symbols, seed %d\n", demo->Symbols().size(), seed);
    // Set before Start, so that from then on an interrupt leaves through the loop and both Stop
    // calls run.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Start();
    if (demo)
        demo->Start();
    while (!g_stop) {
        // The flag is looked at only between sleeps, so stopping can take about half a second.
        // Without the demo, the same tick also paces the plain server's market data.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!demo)
            server.SendMarketData(2, 1);
    }
    // The reverse of the starting order: the demo stops while the server is still running.
    if (demo)
        demo->Stop();
    server.Stop();
    return 0;
}
