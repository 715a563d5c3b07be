/*
 * Keeps a running value for one wave and moves it as fills arrive. Init sets the base and current
 * value; AddExecution then adds each price change and remembers the fill price by symbol for the
 * next one. SaveBase makes the current value the point that Reset returns to.
 */
#include "marketdata/CBasketEffectivePrice.h"

#include <mutex>

#include "marketdata/CBasket.h"
#include "protocol/OrderRecords.h"

void CBasketEffectivePrice::Init(const std::string& key, int side, int quantity, double price)
{
    std::lock_guard hold(m_cs);
    m_mapLastFill.clear();
    m_strKey = key;
    m_nSide = side;
    m_dBase = m_dCurrent = price;
    // Uses the shares per basket already set; changing them later does not update this target.
    m_nTargetShares = static_cast<int>(static_cast<int64_t>(quantity) * m_nSharesPerBasket);
    m_nExecShares = 0;
    m_nQuantity = quantity;
}

void CBasketEffectivePrice::Adjust(double amount)
{
    std::lock_guard hold(m_cs);
    m_dCurrent += amount;
}

void CBasketEffectivePrice::SaveBase()
{
    std::lock_guard hold(m_cs);
    m_dBase = m_dCurrent;
}

void CBasketEffectivePrice::GetInfo(double& value, int& side, int& executed, int& target, int& quantity)
{
    std::lock_guard hold(m_cs);
    value = m_dCurrent;
    side = m_nSide;
    executed = m_nExecShares;
    target = m_nTargetShares;
    quantity = m_nQuantity;
}

double CBasketEffectivePrice::AddExecution(const CMsgExecution& execution, double refPrice)
{
    std::lock_guard hold(m_cs);
    const std::string symbol(execution.Symbol());
    m_nExecShares = BasketShareCount(static_cast<double>(m_nExecShares) + execution.quantity);
    double reference = refPrice;
    // The symbol's last fill takes precedence over the caller's reference price.
    if (auto it = m_mapLastFill.find(symbol); it != m_mapLastFill.end())
        reference = it->second;
    const double price = execution.price;
    // A fill of 100 at 10.50 with 200 left, against 10.00, adds 300 * 0.50 = 150. The last 200 at
    // 10.40 then add 200 * -0.10 = -20.
    const double change = (static_cast<double>(execution.quantity) + execution.left) * (price - reference);
    m_dCurrent += change;
    if (execution.left != 0)
        m_mapLastFill[symbol] = price;
    return change;
}

void CBasketEffectivePrice::Reset()
{
    std::lock_guard hold(m_cs);
    m_dCurrent = m_dBase;
    m_nExecShares = 0;
    m_mapLastFill.clear();
}

void CBasketEffectivePrice::ClearLastFills()
{
    std::lock_guard hold(m_cs);
    m_mapLastFill.clear();
}

bool CBasketEffectivePrice::GetLastFill(const std::string& symbol, double& price)
{
    std::lock_guard hold(m_cs);
    auto it = m_mapLastFill.find(symbol);
    if (it == m_mapLastFill.end())
        return false;
    price = it->second;
    return true;
}

void CBasketEffectivePrice::SetLastFill(const CMsgExecution& execution)
{
    std::lock_guard hold(m_cs);
    // Stores the price without touching the value or the executed count.
    m_mapLastFill[std::string(execution.Symbol())] = execution.price;
}

void CBasketEffectivePrice::SetSharesPerBasket(int shares)
{
    std::lock_guard hold(m_cs);
    m_nSharesPerBasket = shares;
}

int CBasketEffectivePrice::GetSharesPerBasket()
{
    std::lock_guard hold(m_cs);
    return m_nSharesPerBasket;
}
