#pragma once
// What the Index Arbitrage window tests share with or without a session: the window's real template and
// kinds registered, a fill of a basket's wave, a control's rectangle in its window.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

void RegisterWindows_indexarb();

namespace indexarbtest {

inline void RegisterIndexArbWindow()
{
    std::ifstream file(ResourcePath("dialogs/170-index-arbitrage.dlg"));
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(RegisterDialogTemplates(text.str()));
    RegisterWindows_indexarb();
}

inline CMsgExecution MakeFill(int32_t id, const std::string& basket, const std::string& wave, const std::string& symbol,
                              int side, int32_t shares, float price)
{
    CMsgExecution e;
    e.size = sizeof e;
    e.type = M_EXECUTION;
    e.SetSymbol(symbol);
    SetField(e.basketId, basket);
    SetField(e.waveId, wave);
    e.executionId = id;
    e.serverId = 5000 + id;
    e.side = side;
    e.quantity = shares;
    e.price = price;
    e.positionSize = shares;
    return e;
}

inline RECT ClientRectOf(CWnd& parent, UINT id)
{
    RECT r{};
    if (CWnd* w = parent.GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        parent.ScreenToClient(&r);
    }
    return r;
}

}  // namespace indexarbtest
