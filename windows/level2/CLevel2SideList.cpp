/*
 * Builds the starting state both lists of a book side share, and clears row marks in two steps:
 * rows change under the lock, and the repaint follows once it is released.
 */
#include "windows/level2/CLevel2SideList.h"

#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"

#include <mutex>

CLevel2SideList::CLevel2SideList(ISessionSettings* settings, int bidSide)
    : m_pSettingsFacet(settings), m_bBidSide(bidSide)
{
    m_nColumns = 3;
    m_pColWidths = new int[3]{0, 0, 0};
    // The sample starts as "99.00", so precision 3 gives "99.000", 4 gives "99.0000" and other
    // values leave it alone.
    const int precision = Precision();
    if (precision == 3)
        m_strSamplePrice += "0";
    else if (precision == 4)
        m_strSamplePrice += "00";
}

int CLevel2SideList::Precision() const
{
    return m_pSettingsFacet && m_pSettingsFacet->GetSettings()
        ? m_pSettingsFacet->GetSettings()->layout.market.pricePrecision : 2;
}

void CLevel2SideList::ClearRowMarks()
{
    {
        std::lock_guard hold(m_Items.Lock());
        for (CListItem* item : m_Items.Items())
            if (item->m_bSelected) {
                item->m_bSelected = FALSE;
                item->m_bDirty = 1;
            }
    }
    Redraw();
}
