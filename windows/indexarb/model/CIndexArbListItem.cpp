#include "windows/indexarb/model/CIndexArbListItem.h"

#include <cmath>

#include "protocol/CMessage.h"
#include "protocol/OrderRecords.h"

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

CIndexArbListItem::CIndexArbListItem(const CMsgOrder& order)
    : m_nClientOrderId(order.clientOrderId),
      m_nSide(order.side),
      m_strSymbol(order.Symbol()),
      m_fOrderPrice(order.price),
      m_nOrderId(order.serverId),
      m_nTime(WireTimeNow()),
      m_nRemaining(order.quantity - order.executed),
      m_nShares(order.quantity),
      m_nExecuted(order.executed),
      m_strBasketId(FieldText(order.basketId)),
      m_strWaveId(FieldText(order.waveId)),
      m_nOrderType(order.orderType),
      m_strText(FieldText(order.destination))
{
}

std::string CIndexArbListItem::GetColumnText(const std::string& column, bool& known) const
{
    known = true;
    if (column == "Basket_ID")
        return m_strBasketId;
    if (column == "Wave_ID")
        return std::fabs(m_fExecPrice) < 0.001f && m_nShares != 0 ? m_strWaveId : std::string();
    if (column == "Order_Side")
        return OrderSideText(m_nSide);
    if (column == "Symbol")
        return m_strSymbol;
    known = false;
    return std::string();
}
