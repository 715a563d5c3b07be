#pragma once
// One basket leg (a basket and one of its symbols, or the basket's index symbol) of the net exposure
// list: traded and implied positions, exposure, average and mark prices, realised and unrealised P/L, and
// one fill record per wave that filled in the leg (the wave's average price, shares and P/L against a
// reference price). The list that holds it owns it; it owns its wave records.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct NET_EXPOSURE_POSITION {
    double dAvgPrice = 0;
    int32_t nShares = 0;
    double dPL = 0;
    int32_t nSide = 0;   // 2 (SELL) and 3 (SHORT) count negative
};

class CNetExposureListItem {
public:
    CNetExposureListItem() = default;
    CNetExposureListItem(const std::string& basket, const std::string& symbol);
    virtual ~CNetExposureListItem();

    std::string GetBasketID() const { return m_strBasketId; }
    std::string GetSymbol() const { return m_strSymbol; }
    std::string GetColumnText(const std::string& column, bool& known) const;

    // A fill of a wave in this leg: averages it into the wave's record (made on its first fill) and,
    // with a reference price above 0.001, re-marks the record. Returns the change of the record's P/L;
    // 0 for shares of 0 or less.
    double AddFill(const std::string& wave, int32_t shares, double price, double refPrice, int32_t side);
    // Averages shares at price into the record (both above 0) and re-marks it at refPrice (above
    // 0.001); returns the change of its P/L.
    double UpdateRecord(NET_EXPOSURE_POSITION& record, int32_t shares, double price, double refPrice, int unused);
    void DeleteRecords();

    std::string m_strSymbol;
    int32_t m_nIndexPosition = 0;   // implied by the basket's index position (stock rows)
    int32_t m_nStockPosition = 0;   // traded; the index position on an index row
    int32_t m_nNetExposure = 0;
    double m_dDollarExposure = 0;
    double m_dRealizedPL = 0;
    double m_dUnrealizedPL = 0;
    std::string m_strBasketId;
    std::string m_strSpare;
    std::map<std::string, std::unique_ptr<NET_EXPOSURE_POSITION>> m_mapWaves;
    float m_fAvgCost = 0;
    // The open shares' cost (signed as the position) from the fills' prices as decimals: the P/L is
    // worked out from it, the float average is what the row shows.
    double m_dCost = 0;
    float m_fMarkPrice = 0;
    int32_t m_bIndexRow = 0;
};
