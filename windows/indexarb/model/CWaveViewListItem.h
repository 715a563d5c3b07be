#pragma once
// One wave of one basket in the wave view list: the baskets ordered, executed shares and dollars, the
// dollars per basket, slippage, P/L and the wave's running value. The list that holds it owns it.

#include <cstdint>
#include <string>

class CWaveViewListItem {
public:
    CWaveViewListItem(const std::string& basket, const std::string& wave) : m_strBasketId(basket), m_strWaveId(wave) {}
    virtual ~CWaveViewListItem() = default;

    std::string GetBasketID() const { return m_strBasketId; }
    std::string GetColumnText(const std::string& column, bool& known) const;
    // The text a filter on the column compares with: the whole wave id for Wave_ID (the column shows
    // only its part before the first "-"), else the column text.
    std::string GetFilterText(const std::string& column, bool& known) const;

    std::string m_strBasketId;
    std::string m_strWaveId;
    int32_t m_nBasketQty = 0;
    int32_t m_nSide = 0;
    int32_t m_nExecShares = 0;
    double m_dExecDollars = 0;
    double m_dValue = 0;
    double m_dDollarsPerBasket = 0;
    double m_dPLBase = 0;
    double m_dPL = 0;
    double m_dSlippage = 0;
};

// The Order_Side text of a wave from its id's tenth character ("ERROR" when it has none or another).
std::string WaveSideText(const std::string& wave);
