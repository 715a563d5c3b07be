/*
 * Keeps an average price and a marked P/L per wave for one basket leg. AddFill finds or makes the
 * wave's record, averages the fill in and marks it; UpdateRecord does the averaging and marking on
 * a record the caller already has. Both return the change in P/L, so a caller can add it to a
 * running total without summing the waves again.
 */
#include "windows/indexarb/model/CNetExposureListItem.h"

#include "windows/indexarb/model/IndexArbColumns.h"
#include "windows/indexarb/model/IndexArbRules.h"

namespace {

double Mark(const NET_EXPOSURE_POSITION& record, double refPrice)
{
    // Sides 2 and 3 gain when the price falls: 100 shares sold at 50 and marked at 49 give -1 *
    // 100 * -1 = 100.
    const double sign = record.nSide == 2 || record.nSide == 3 ? -1.0 : 1.0;
    return sign * static_cast<double>(record.nShares) * (refPrice - record.dAvgPrice);
}

}  // namespace

CNetExposureListItem::CNetExposureListItem(const std::string& basket, const std::string& symbol)
    : m_strSymbol(symbol), m_strBasketId(basket)
{
}

CNetExposureListItem::~CNetExposureListItem()
{
    DeleteRecords();
}

std::string CNetExposureListItem::GetColumnText(const std::string& column, bool& known) const
{
    const INDEX_ARB_COLUMN* found = FindColumnIn(NetExposureColumnTable(), column);
    known = found != nullptr;
    return found ? found->text(this, 2) : std::string();
}

double CNetExposureListItem::AddFill(const std::string& wave, int32_t shares, double price, double refPrice,
                                     int32_t side)
{
    if (shares <= 0)
        return 0.0;
    double oldPL = 0;
    NET_EXPOSURE_POSITION* record = nullptr;
    auto it = m_mapWaves.find(wave);
    if (it != m_mapWaves.end()) {
        record = it->second.get();
        // The old cost is taken before the share count changes. 100 at 10 plus 100 at 12 cost
        // 2200, so the record holds 200 at 11; marked at 13 its P/L goes from 300 to 400 and 100
        // is returned.
        const double total = record->nShares * record->dAvgPrice + shares * price;
        record->nShares = HeldShares(static_cast<int64_t>(record->nShares) + shares);
        record->dAvgPrice = total / record->nShares;
        oldPL = record->dPL;
    } else {
        auto made = std::make_unique<NET_EXPOSURE_POSITION>();
        made->dAvgPrice = price;
        made->nShares = shares;
        made->nSide = side;
        record = made.get();
        m_mapWaves.emplace(wave, std::move(made));
    }
    // Without a usable reference price the record keeps its old P/L and the returned change is 0.
    if (refPrice > 0.001)
        record->dPL = Mark(*record, refPrice);
    return record->dPL - oldPL;
}

double CNetExposureListItem::UpdateRecord(NET_EXPOSURE_POSITION& record, int32_t shares, double price,
                                          double refPrice, int)
{
    const double oldPL = record.dPL;
    if (shares > 0 && price > 0.001) {
        // The average must be set first, because it needs the share count from before this fill.
        record.dAvgPrice = (record.nShares * record.dAvgPrice + shares * price) /
                           (static_cast<double>(record.nShares) + shares);
        record.nShares = HeldShares(static_cast<int64_t>(record.nShares) + shares);
    }
    if (refPrice > 0.001)
        record.dPL = Mark(record, refPrice);
    return record.dPL - oldPL;
}

void CNetExposureListItem::DeleteRecords()
{
    m_mapWaves.clear();
}
