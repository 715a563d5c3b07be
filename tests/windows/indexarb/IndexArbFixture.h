#pragma once
// The Index Arbitrage window on a session: its real template (the session's test windows register a
// stand-in for 170), baskets made in the session's store, and the records a test feeds it.

#include "tests/session/SessionTestSupport.h"
#include "tests/windows/indexarb/IndexArbWindowHelpers.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CNetExposureList.h"
#include "windows/indexarb/CWaveViewList.h"
#include "windows/indexarb/model/IndexArbIds.h"

namespace indexarbtest {

inline CIndexArbDlg* OpenIndexArb(Client& client)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_INDEX_ARB;
    if (!client.CreateDialog(record, TRUE))
        return nullptr;
    return dynamic_cast<CIndexArbDlg*>(client.FindLastDialog(WT_INDEX_ARB));
}

inline void AddStoreBasket(Client& client, const std::string& name, double ratio, const std::string& index,
                           const std::vector<std::pair<std::string, double>>& legs)
{
    auto basket = std::make_unique<CBasket>();
    basket->m_strName = name;
    basket->m_dRatio = ratio;
    basket->m_strIndex = index;
    basket->m_dtExpiration = GetBasketStartTime().DateOnly();
    for (const auto& [symbol, shares] : legs)
        basket->AddSymbol(symbol, shares);
    client.GetBasketStore()->AddBasket(std::move(basket));
}

}  // namespace indexarbtest
