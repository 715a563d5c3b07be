#pragma once
// The Orders/Positions window's open-positions list (symbol keys).

#include "windows/blotters/COrdersWindowList.h"

class CPositionsList : public COrdersWindowList {
public:
    CPositionsList() : COrdersWindowList(OrdersListKind::Positions) {}
};
