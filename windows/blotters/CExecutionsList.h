#pragma once
// The Orders/Positions window's Blotter list of fills (execution-id keys).

#include "windows/blotters/COrdersWindowList.h"

class CExecutionsList : public COrdersWindowList {
public:
    CExecutionsList() : COrdersWindowList(OrdersListKind::Blotter) {}
};
