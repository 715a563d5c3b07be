#pragma once
// Puts an overlaid symbol's bars on the base chart's time grid: one entry per interval bucket of the
// trading day (09:30 or the base chart's first record to 16:00, weekdays) or one per base chart date,
// gaps filled with the bar before them, at most as many entries as the base chart has records when
// the symbol is not the base. Intraday charts are then filled on to now (or today's 16:00).
// Times are seconds since 1970, read in local time; the close is always 16:00.

#include <cstdint>
#include <string>
#include <vector>

#include "marketdata/ChartRecords.h"
#include "windows/charts/model/IOverlayChart.h"

struct OverlayAlignInput {
    int kind = 1;               // the chart kind: 2, 3, 4 daily path, any other intraday
    int interval = 1;           // minutes per bucket (intraday)
    bool isBase = false;        // the symbol became the chart's base symbol
    double firstTime = 0.0;     // time value of the base chart's first record (0: none)
    int64_t today = 0;          // the session's server time, else the clock
    std::string mainSymbol;     // the symbol list's first entry; empty when the list is empty
};

class COverlayAligner {
public:
    explicit COverlayAligner(IOverlayChart& chart) : m_chart(chart) {}

    // Fills overlayBars (emptied first) from the symbol's bars, oldest first.
    void Align(const std::vector<DBAR>& bars, const std::string& symbol, const OverlayAlignInput& in);

    // Fills the buckets from cur up to t with copies of fill; gives the new cur (also left in cur).
    int64_t FillIntradayGap(int64_t& cur, int64_t t, const std::string& symbol, const DBAR& fill, int& next,
                            int dayStart, int closeTime);
    // Repeats fill on every base chart date before t's date.
    void FillDailyGap(int64_t& cur, int64_t t, const std::string& symbol, const DBAR& fill, int& next);

    std::vector<DBAR> overlayBars;
    int64_t overlayLastTime = 0;

    // Local-time helpers shared with the window.
    static bool PastClose(int64_t t);             // hour > 16, or 16 with minute > 0
    static int64_t NextDayAt(int64_t t, int timeOfDay);
    static double TimeValue(int64_t t);           // the control's value of t with seconds 0

private:
    void Store(const DBAR& bar, int64_t time, int& next);
    bool IsMain(const std::string& symbol) const;

    IOverlayChart& m_chart;
    std::string m_baseSeries;
    std::string m_mainSymbol;
    bool m_listEmpty = true;
    int m_interval = 1;
    int m_baseCount = 0;
    bool m_isBase = false;
};
