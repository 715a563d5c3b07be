#pragma once
// One index-arbitrage basket: name, file, symbols with their shares per basket, ratio, index symbol,
// DRM conversion, expiration, carry factors and the value record of every wave sent for it. Owned by
// the basket store (CBasketMan), which reads and writes it as a ".bsk" file.
//
// Threads: the maps and scalar members are guarded by the basket store's lock (BasketStoreLock.h).
// The operations below take it themselves (it may be entered again), but a pointer a lookup returns
// (GetShares, FindEffectivePrice, the basket itself) is only good while the caller holds it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/BasketTime.h"
#include "marketdata/CBasketEffectivePrice.h"

struct CMsgExecution;

struct BASKET_SHARES {
    double dQuantity = 0;   // shares per basket for orders (the converted shares of a DRM basket)
    double dDRMShares = 0;  // the shares as entered, for a DRM basket; 0 otherwise
};

class CBasket {
public:
    static constexpr int kPriceBasisNotSet = 13;

    CBasket();
    virtual ~CBasket();
    CBasket(const CBasket&) = delete;
    CBasket& operator=(const CBasket&) = delete;

    // Stores a record under the symbol as passed (callers pass an upper-case symbol the basket does not
    // hold yet) and adds its quantity to the total share count (the int part of the sum).
    void AddSymbol(const std::string& symbol, double shares);
    // By the upper-cased symbol; null when absent.
    BASKET_SHARES* GetShares(const std::string& symbol);
    // The total share count of one basket.
    int GetSharesPerBasket();

    // Wave value records, keyed by wave id.
    void GetEffectivePrice(const std::string& key);
    CBasketEffectivePrice* FindEffectivePrice(const std::string& key);
    void InitEffectivePrice(const std::string& key, int side, int priceBasis, int quantity, double price);
    int AdjustEffectivePrice(const std::string& key, double amount);
    void SaveEffectivePriceBase(const std::string& key);
    bool GetEffectivePriceInfo(const std::string& key, double& value, int& side, int& executed, int& target,
                               int& quantity);
    // The execution's wave id names the record; 0.0 when there is none.
    double AddExecution(const CMsgExecution& execution, double refPrice);
    void ResetEffectivePrices();

    std::string m_strName;
    std::string m_strFilePath;
    std::string m_strError;
    std::vector<std::string> m_arrDuplicates;
    int32_t m_nIndexShares = 0;
    std::map<std::string, std::unique_ptr<BASKET_SHARES>> m_mapSymbols;
    std::string m_strRatio;
    double m_dRatio = 1.0;
    std::string m_strIndex;
    int m_bDRM = 0;
    float m_fDRMBase = 0;
    BASKET_TIME m_dtExpiration;
    uint32_t m_nABPMV = 0;
    double m_dCarrySell = 1.0;
    double m_dCarryBuy = 1.0;
    double m_dCarryMean = 1.0;
    CBasketEffectivePrice m_basketPrice;   // only its shares per basket: the total share count
    std::string m_strLastPriceKey;
    std::map<std::string, std::unique_ptr<CBasketEffectivePrice>> m_mapPrices;
    int m_nPriceBasis = kPriceBasisNotSet;
};

// A double share count as the 32-bit integer the basket code keeps, saturated at the int range (a file
// may name more shares than an int holds).
int32_t BasketShareCount(double value);
