/*
 * Keeps running sums that are adjusted row by row instead of being recounted. Each update holds
 * the lock from start to end, so Get never copies a half-applied row. Taking a row out with sign
 * -1 cancels its share only if the row values and basket facts are the ones it was added with.
 */
#include "windows/indexarb/model/CIndexArbTotals.h"

#include <cmath>
#include <cstdlib>

#include "windows/indexarb/model/CIndexArbListItem.h"

bool RatioCounts(const BASKET_FACTS& basket)
{
    // The absolute value lets negative ratios count; the threshold keeps AddDoneRow and AddPL from
    // dividing by zero or nearly zero.
    return basket.exists && std::fabs(static_cast<float>(basket.ratio)) > 0.001f;
}

void CIndexArbTotals::Clear()
{
    std::lock_guard hold(m_lock);
    m_values = INDEX_ARB_TOTALS{};
}

void CIndexArbTotals::ClearDone()
{
    std::lock_guard hold(m_lock);
    // The open sums are carried over the reset, which zeroes the P/L sums along with the done
    // ones.
    const int64_t openShares = m_values.nOpenShares;
    const double openDollars = m_values.dOpenDollars;
    m_values = INDEX_ARB_TOTALS{};
    m_values.nOpenShares = openShares;
    m_values.dOpenDollars = openDollars;
}

void CIndexArbTotals::ClearOpen()
{
    std::lock_guard hold(m_lock);
    m_values.nOpenShares = 0;
    m_values.dOpenDollars = 0;
}

void CIndexArbTotals::AddDoneRow(const CIndexArbListItem& row, const BASKET_FACTS& basket, int sign)
{
    std::lock_guard hold(m_lock);
    const bool indexRow = basket.exists && row.m_strSymbol == basket.index;
    const double d = std::fabs(row.m_fExecPrice * static_cast<float>(row.m_nExecuted));
    const double slip = row.m_fSlippage;
    m_values.nDoneShares += sign * std::llabs(static_cast<int64_t>(row.m_nExecuted));
    m_values.dDoneDollars += sign * d;
    m_values.dSlippage += sign * slip;
    if (indexRow)
        m_values.dIndexDollars += sign * d;
    else
        m_values.dFillCost += sign * d;
    if (RatioCounts(basket)) {
        // At ratio 2, 200 shares at 10 give d = 2000: a stock row adds 1000 to the index fill
        // cost, an index row adds 4000 to the benchmark.
        const double ratio = static_cast<float>(basket.ratio);
        if (!indexRow)
            m_values.dIndexFillCost += sign * d / ratio;
        m_values.dIndexSlippage += sign * slip / ratio;
        if (indexRow)
            m_values.dBenchmark += sign * ratio * d;
    }
}

void CIndexArbTotals::AddPL(double value, const BASKET_FACTS& basket)
{
    std::lock_guard hold(m_lock);
    m_values.dTotalPL += value;
    if (RatioCounts(basket))
        m_values.dIndexPL += value / static_cast<float>(basket.ratio);
}

void CIndexArbTotals::AddOpen(int64_t shares, double dollars)
{
    std::lock_guard hold(m_lock);
    m_values.nOpenShares += shares;
    m_values.dOpenDollars += dollars;
}
