#pragma once
// An order as a ticket hands it to the session: a day order with all its shares shown.

#include <cstdint>
#include <memory>
#include <string_view>

#include "protocol/OrderRecords.h"

namespace sessiontest {

inline std::unique_ptr<CMsgOrder> DayOrder(const char* symbol, int32_t side, int32_t shares, float price = 10.0f,
                                           int32_t type = 2, int32_t destination = 31, int32_t timeInForce = 99999)
{
    auto order = std::make_unique<CMsgOrder>();
    order->SetSymbol(std::string_view(symbol));
    order->side = side;
    order->quantity = shares;
    order->displaySize = shares;
    order->price = price;
    order->orderType = type;
    order->market = destination;
    order->timeInForce = timeInForce;
    return order;
}

}  // namespace sessiontest
