#pragma once
// What other windows ask of the order entry window (type 271, found through the session's registry):
// load an existing order for update. The ticket sets, in this order, symbol, side, prices, shares,
// the order-type set, the destination and the order type, and remembers the SmID of the order it
// replaces. A window reaches it with dynamic_cast; a ticket that does not offer it is left alone.

#include <cstdint>
#include <string>

struct ORDER_TICKET_UPDATE {
    std::string symbol;
    std::string side;            // "BUY" for sides 1 and 4, otherwise "SELL"
    float price = 0;
    float stopPrice = 0;
    int32_t shares = 0;
    int32_t orderTypeSet = 1;
    std::string marketMaker;     // destination text
    int32_t route = 0;           // the session's route of the order (Client::GetOrderValue)
    int32_t orderType = 0;
    int32_t serverId = 0;        // the order being updated
};

class IOrderTicket {
public:
    virtual ~IOrderTicket() = default;

    virtual void LoadOrderForUpdate(const ORDER_TICKET_UPDATE& order) = 0;
};
