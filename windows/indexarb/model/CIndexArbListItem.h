#pragma once
// One row object of the working-order list (one order of a basket wave) or of the Done list (the fills
// of one basket leg and side, merged). Plain data: the window fills it from wire records; the list that
// holds it owns it. The column texts come from the lists' column tables (IndexArbColumns.h).

#include <cstdint>
#include <string>

struct CMsgOrder;

class CIndexArbListItem {
public:
    CIndexArbListItem() = default;
    // Copies the order's ids, side, symbol, price, shares, executed, basket, wave, type and text; the
    // remaining shares and the time (now) follow from them.
    explicit CIndexArbListItem(const CMsgOrder& order);
    virtual ~CIndexArbListItem() = default;

    std::string GetSymbol() const { return m_strSymbol; }
    std::string GetBasketID() const { return m_strBasketId; }
    // The text of a column of the open or the pending list (prices with kFilterDecimals), for filters;
    // known is false for a column neither list has.
    std::string GetColumnText(const std::string& column, bool& known) const;
    static constexpr int kFilterDecimals = 2;
    // Records the wave under the basket for the window's wave combos (both ids non-empty); the open and
    // the pending list do it for every row object they store.
    void RecordBasketWave() const;

    std::string m_strBranch;
    int32_t m_nClientOrderId = 0;
    int32_t m_nSide = 0;
    std::string m_strSymbol;
    float m_fOrderPrice = 0;
    std::string m_strAccount;
    int32_t m_nCancelPending = 0;
    int32_t m_nOrderId = 0;
    int32_t m_nTime = 0;
    float m_fExecPrice = 0;
    float m_fAsk = 0;
    float m_fBid = 0;
    float m_fPctRemaining = 0;
    int32_t m_nRemaining = 0;
    int32_t m_nShares = 0;
    int32_t m_nExecuted = 0;
    std::string m_strBasketId;
    std::string m_strWaveId;
    int32_t m_nOrderType = 0;
    std::string m_strText;
    float m_fSlippage = 0;
};

// "BUY", "SELL", "SHORT", "COVER" for sides 1 to 4, else "err!" (the Order_Side text of order rows).
std::string OrderSideText(int side);
