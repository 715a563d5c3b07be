#pragma once
// Orders and positions as the session hands them to a blotter, and the positions window's rows in short.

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

}  // namespace blotterstest
