#include "windows/indexarb/model/CWaveViewListItem.h"

std::string WaveSideText(const std::string& wave)
{
    if (wave.size() < 10)
        return "ERROR";
    switch (wave[9]) {
    case 'B': return "BUY";
    case 'C': return "COVER";
    case 'H': return "SHORT";
    case 'N': return "NONE";
    case 'S': return "SELL";
    default: return "ERROR";
    }
}

std::string CWaveViewListItem::GetColumnText(const std::string& column, bool& known) const
{
    known = true;
    if (column == "Basket_ID")
        return m_strBasketId;
    if (column == "Wave_ID")
        return m_strWaveId.substr(0, m_strWaveId.find('-'));
    if (column == "Order_Side")
        return WaveSideText(m_strWaveId);
    known = false;
    return std::string();
}

std::string CWaveViewListItem::GetFilterText(const std::string& column, bool& known) const
{
    if (column == "Wave_ID") {
        known = true;
        return m_strWaveId;
    }
    return GetColumnText(column, known);
}
