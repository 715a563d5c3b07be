/*
 * Turns an order record into a row object and supplies its column texts for filtering. The store
 * that takes the row calls RecordBasketWave while adding it, then asks GetColumnText for one
 * filter after another until one fails.
 */
#include "windows/indexarb/model/CIndexArbListItem.h"

#include <cmath>

#include "marketdata/CBasketWaveSetMap.h"
#include "protocol/CMessage.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/IndexArbColumns.h"
#include "windows/indexarb/model/IndexArbRules.h"

std::string OrderSideText(int side)
{
    switch (side) {
    case 1: return "BUY";
    case 2: return "SELL";
    case 3: return "SHORT";
    case 4: return "COVER";
    default: return "err!";
    }
}

// Remaining shares are subtracted in 64 bits before HeldShares makes them a row value: 500 ordered
// with 200 executed passes 300. The time is that of construction, not one carried by the order.
CIndexArbListItem::CIndexArbListItem(const CMsgOrder& order)
    : m_nClientOrderId(order.clientOrderId),
      m_nSide(order.side),
      m_strSymbol(order.Symbol()),
      m_fOrderPrice(order.price),
      m_nOrderId(order.serverId),
      m_nTime(WireTimeNow()),
      m_nRemaining(HeldShares(static_cast<int64_t>(order.quantity) - order.executed)),
      m_nShares(order.quantity),
      m_nExecuted(order.executed),
      m_strBasketId(FieldText(order.basketId)),
      m_strWaveId(FieldText(order.waveId)),
      m_nOrderType(order.orderType),
      m_strText(FieldText(order.destination))
{
}

void CIndexArbListItem::RecordBasketWave() const
{
    if (!m_strBasketId.empty() && !m_strWaveId.empty())
        AddBasketWave(m_strBasketId, m_strWaveId);
}

std::string CIndexArbListItem::GetColumnText(const std::string& column, bool& known) const
{
    // The pending table is asked first, so its text wins for a column that both tables have.
    const INDEX_ARB_COLUMN* found = FindColumnIn(PendingColumnTable(), column);
    if (!found)
        found = FindColumnIn(OpenColumnTable(), column);
    known = found != nullptr;
    return found ? found->text(this, kFilterDecimals) : std::string();
}
