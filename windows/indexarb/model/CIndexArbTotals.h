#pragma once
// The totals of the index arbitrage window, under one lock of their own: the network thread moves the
// open part while the interface thread adds fills and recomputes.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/core/CCriticalSection.h"

class CIndexArbListItem;

// What the totals need of a row's basket.
struct BASKET_FACTS {
    bool exists = false;
    double ratio = 0;       // taken as a 32-bit float
    std::string index;
};

struct INDEX_ARB_TOTALS {
    int64_t nOpenShares = 0, nDoneShares = 0;   // sums of 32-bit rows: 64 bits never wrap
    double dOpenDollars = 0, dDoneDollars = 0, dBenchmark = 0, dIndexDollars = 0, dFillCost = 0,
           dIndexFillCost = 0, dSlippage = 0, dIndexSlippage = 0, dTotalPL = 0, dIndexPL = 0;
};

class CIndexArbTotals {
public:
    CCriticalSection& Lock() { return m_lock; }
    INDEX_ARB_TOTALS Get()
    {
        std::lock_guard hold(m_lock);
        return m_values;
    }
    void Clear();
    void ClearDone();
    void ClearOpen();
    // A filled row's share of the done totals, added (sign 1) or taken out (-1).
    void AddDoneRow(const CIndexArbListItem& row, const BASKET_FACTS& basket, int sign);
    void AddPL(double value, const BASKET_FACTS& basket);
    void AddOpen(int64_t shares, double dollars);

private:
    CCriticalSection m_lock;
    INDEX_ARB_TOTALS m_values;
};

// A ratio counts only for a known basket when |ratio| > 0.001.
bool RatioCounts(const BASKET_FACTS& basket);
