#pragma once
// The facets a sorter window is made from, standing in for a session: the scanners' stand-ins (the
// profile and its colours, the messages sent, the symbols linked, the windows open and the base window's
// close) and what the sorters ask besides: the current symbol, whether market moves are wanted and the
// commodity store (none). Any other call fails the test.

#include <atomic>
#include <ctime>
#include <memory>
#include <string>

#include "platform/ui/UiThread.h"
#include "tests/windows/scanners/ScannerStandIns.h"

namespace sorterstest {

using scannertest::WaitFor;

// Seconds since 1970 of a local time of day today (the session clock reads hours by the local zone).
inline int64_t LocalTimeToday(int hour, int minute)
{
    const time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 0;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

class CSorterFacets : public scannertest::CScannerFacets {
public:
    std::string GetCurrentSymbol() const override { return currentSymbol; }
    void SetMarketMovesWanted(bool wanted) override { marketMovesWanted = wanted; }
    // No commodity store: the commodity tree asks the server.
    CCommodityCache* GetCommodityCache() const override { return nullptr; }

    std::string currentSymbol;
    bool marketMovesWanted = false;
};

class SorterStandInTest : public scannertest::StandInWindowTest<CSorterFacets> {
protected:
    // Whatever the interface thread was given to do before this has been done.
    static bool Settle()
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        UiThread::Post([ran] { ran->store(true); });
        return WaitFor([&] { return ran->load(); });
    }
};

}  // namespace sorterstest
