#pragma once
// Orders and positions as the session hands them to a blotter, the positions window's rows in short, and
// the trader's clicks on a list.

#include <string>
#include <string_view>
#include <vector>

#include "protocol/OrderRecords.h"
#include "windows/blotters/CPositionList.h"
#include "windows/blotters/CPositionsDlg.h"

namespace blotterstest {

inline CMsgOrder LocalOrder(const char* symbol, int32_t clientId, int32_t serverId, int32_t side = 1,
                            int32_t shares = 100)
{
    CMsgOrder o;
    o.SetSymbol(std::string_view(symbol));
    o.clientOrderId = clientId;
    o.serverId = o.orderId = serverId;
    o.side = side;
    o.quantity = shares;
    o.status = 1;
    o.orderType = 2;
    o.market = 31;
    o.price = 10.0f;
    SetField(o.reference, "R" + std::to_string(serverId));
    return o;
}

inline CMsgPosition LocalPosition(const char* symbol, int32_t shares)
{
    CMsgPosition p;
    p.SetSymbol(std::string_view(symbol));
    p.shares = shares;
    p.price = 20.0f;
    return p;
}

inline std::vector<std::string> RowKinds(CPositionsDlg* window)
{
    std::vector<std::string> out;
    for (const POSITION_ROW_VIEW& v : window->GetList()->Rows().Snapshot())
        out.push_back((v.kind == M_POSITION ? "P " + v.cells[1] + " " + v.cells[3]
                                            : "O " + v.cells[0].substr(v.cells[0].find('/') + 1)) +
                      (v.cancelPending ? " *" : ""));
    return out;
}

// The trader's clicks on a list row and a menu command chosen on the list.
inline POINT RowPoint(CQuickList* list, int index)
{
    RECT r;
    list->GetItemRect(&r, index);
    return POINT{r.left + 20, (r.top + r.bottom) / 2};
}
inline void Click(CQuickList* list, int index, UINT message)
{
    const POINT p = RowPoint(list, index);
    list->SendMessage(message, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}
inline void RightClick(CQuickList* list, int index) { Click(list, index, WM_RBUTTONDOWN); }
inline void LeftClick(CQuickList* list, int index) { Click(list, index, WM_LBUTTONDOWN); }
inline void Command(CQuickList* list, UINT id) { list->SendMessage(WM_COMMAND, id, 0); }

}  // namespace blotterstest
