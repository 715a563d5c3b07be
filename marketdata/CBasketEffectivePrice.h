#pragma once
// The dollar value of one wave of a basket, marked to the wave's fills: the base saved when the wave
// was sent, moved by every fill from the symbol's last fill price (or its reference price) to the new
// one for the shares that were open before the fill. Guards itself with its own lock, which is taken
// after the basket store's lock.

#include <map>
#include <string>

#include "platform/core/CCriticalSection.h"

struct CMsgExecution;

class CBasketEffectivePrice {
public:
    CBasketEffectivePrice() = default;
    virtual ~CBasketEffectivePrice() = default;
    CBasketEffectivePrice(const CBasketEffectivePrice&) = delete;
    CBasketEffectivePrice& operator=(const CBasketEffectivePrice&) = delete;

    // Forgets the last fills and starts the wave: base and current value = price, target = quantity x
    // shares per basket, nothing executed.
    void Init(const std::string& key, int side, int quantity, double price);
    void Adjust(double amount);
    // m_dBase takes m_dCurrent.
    void SaveBase();
    void GetInfo(double& value, int& side, int& executed, int& target, int& quantity);
    // A fill of the wave: c = (n + L) x (p - r), r the symbol's remembered last fill, else refPrice;
    // p is remembered only while shares stay open (L != 0). Returns c.
    double AddExecution(const CMsgExecution& execution, double refPrice);
    // Back to the base value, nothing executed, no last fills.
    void Reset();

    void ClearLastFills();
    bool GetLastFill(const std::string& symbol, double& price);
    void SetLastFill(const CMsgExecution& execution);

    // Shares of one basket (the basket's total share count), set before Init.
    void SetSharesPerBasket(int shares);
    int GetSharesPerBasket();

    CCriticalSection m_cs;
    std::string m_strKey;
    double m_dCurrent = 0;
    double m_dBase = 0;
    int m_nSide = 0;
    int m_nTargetShares = 0;
    int m_nExecShares = 0;
    int m_nQuantity = 0;
    int m_nSharesPerBasket = 0;
    std::map<std::string, double> m_mapLastFill;
};
