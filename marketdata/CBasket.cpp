/*
 * Holds the symbols of one basket with their share counts, and passes wave operations on to the
 * value record stored under the wave id. AddSymbol converts the shares of a DRM basket and keeps a
 * running total, which InitEffectivePrice hands to a wave's record before starting it. A wave
 * needs GetEffectivePrice first to create its record; without one, the other wave calls change no
 * value.
 */
#include "marketdata/CBasket.h"

#include <cctype>
#include <cmath>
#include <mutex>

#include "marketdata/BasketStoreLock.h"
#include "protocol/OrderRecords.h"

int32_t BasketShareCount(double value)
{
    // NaN fails both range tests below, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

CBasket::CBasket() : m_dtExpiration(GetBasketStartTime()) {}

CBasket::~CBasket() = default;

void CBasket::AddSymbol(const std::string& symbol, double shares)
{
    std::lock_guard hold(BasketStoreLock());
    auto record = std::make_unique<BASKET_SHARES>();
    if (m_bDRM) {
        // The entered shares are kept beside the converted ones. With base 100, ratio 2 and ABPMV
        // 50, 10 entered shares become 100 * 2 * (10 / 50) = 40.
        record->dDRMShares = shares;
        // A DRM basket without ABPMV fails validation before it is used; no division by zero meanwhile.
        record->dQuantity = m_nABPMV == 0 ? 0.0
                                          : static_cast<double>(m_fDRMBase) * m_dRatio *
                                                (shares / static_cast<double>(m_nABPMV));
    } else {
        record->dQuantity = shares;
    }
    // The total is cut to a whole number at every add: 10, then 2.6 twice, gives 12 and then 14,
    // not 15.
    const double total = static_cast<double>(m_basketPrice.GetSharesPerBasket()) + record->dQuantity;
    m_basketPrice.SetSharesPerBasket(BasketShareCount(total));
    // Adding a symbol twice would replace its record while the total counted both.
    m_mapSymbols[symbol] = std::move(record);
}

BASKET_SHARES* CBasket::GetShares(const std::string& symbol)
{
    std::string key = symbol;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard hold(BasketStoreLock());
    auto it = m_mapSymbols.find(key);
    return it == m_mapSymbols.end() ? nullptr : it->second.get();
}

int CBasket::GetSharesPerBasket()
{
    return m_basketPrice.GetSharesPerBasket();
}

void CBasket::GetEffectivePrice(const std::string& key)
{
    std::lock_guard hold(BasketStoreLock());
    // An existing record keeps its values, and the last key is not changed.
    if (m_mapPrices.count(key))
        return;
    auto record = std::make_unique<CBasketEffectivePrice>();
    record->m_strKey = key;
    m_mapPrices.emplace(key, std::move(record));
    m_strLastPriceKey = key;
}

CBasketEffectivePrice* CBasket::FindEffectivePrice(const std::string& key)
{
    std::lock_guard hold(BasketStoreLock());
    auto it = m_mapPrices.find(key);
    return it == m_mapPrices.end() ? nullptr : it->second.get();
}

void CBasket::InitEffectivePrice(const std::string& key, int side, int priceBasis, int quantity, double price)
{
    std::lock_guard hold(BasketStoreLock());
    m_nPriceBasis = priceBasis;
    if (CBasketEffectivePrice* record = FindEffectivePrice(key)) {
        // Set before Init, which multiplies the wave quantity by it. The nested calls take the
        // store lock again, which it permits.
        record->SetSharesPerBasket(GetSharesPerBasket());
        record->Init(key, side, quantity, price);
    }
}

int CBasket::AdjustEffectivePrice(const std::string& key, double amount)
{
    std::lock_guard hold(BasketStoreLock());
    if (CBasketEffectivePrice* record = FindEffectivePrice(key))
        record->Adjust(amount);
    return 0;
}

void CBasket::SaveEffectivePriceBase(const std::string& key)
{
    std::lock_guard hold(BasketStoreLock());
    if (CBasketEffectivePrice* record = FindEffectivePrice(key))
        record->SaveBase();
}

bool CBasket::GetEffectivePriceInfo(const std::string& key, double& value, int& side, int& executed, int& target,
                                    int& quantity)
{
    std::lock_guard hold(BasketStoreLock());
    CBasketEffectivePrice* record = FindEffectivePrice(key);
    if (!record)
        return false;
    record->GetInfo(value, side, executed, target, quantity);
    return true;
}

double CBasket::AddExecution(const CMsgExecution& execution, double refPrice)
{
    std::lock_guard hold(BasketStoreLock());
    CBasketEffectivePrice* record = FindEffectivePrice(std::string(FieldText(execution.waveId)));
    return record ? record->AddExecution(execution, refPrice) : 0.0;
}

void CBasket::ResetEffectivePrices()
{
    std::lock_guard hold(BasketStoreLock());
    for (auto& [key, record] : m_mapPrices)
        record->Reset();
}
