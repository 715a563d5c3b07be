#pragma once
// What the two lists of one book side share, the book list (CLevel2List) and the aggregated list
// (CLevel2PriceAggList): the client whose settings give the price precision, the side, three
// columns with the price sample widened for the precision, and clearing the rows' marks.

#include "controls/CQuickList.h"

#include <string>

class Client;

class CLevel2SideList : public CQuickList {
public:
    // Unmarks every marked row and repaints (any thread; under the list's lock).
    void ClearRowMarks();

protected:
    CLevel2SideList(Client* client, int bidSide);
    // The profile's price precision (2 without settings).
    int Precision() const;

    Client* m_pClient;
    int m_bBidSide;
    std::string m_strSamplePrice = "99.00";
};
