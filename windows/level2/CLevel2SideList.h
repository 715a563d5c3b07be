#pragma once
// What the two lists of one book side share, the book list (CLevel2List) and the aggregated list
// (CLevel2PriceAggList): the settings that give the price precision, the side, three
// columns with the price sample widened for the precision, and clearing the rows' marks.

#include "controls/CQuickList.h"

#include <string>

class ISessionSettings;

class CLevel2SideList : public CQuickList {
public:
    // Unmarks every marked row and repaints (any thread; under the list's lock).
    void ClearRowMarks();

protected:
    CLevel2SideList(ISessionSettings* settings, int bidSide);
    // The profile's price precision (2 without settings).
    int Precision() const;

    ISessionSettings* m_pSettingsFacet;   // null for none
    int m_bBidSide;
    std::string m_strSamplePrice = "99.00";
};
