#pragma once
// The Orders/Positions window's pending-orders list (SmID keys).

#include "windows/blotters/COrdersWindowList.h"

class COrdersList : public COrdersWindowList {
public:
    COrdersList() : COrdersWindowList(OrdersListKind::Orders) {}
};
