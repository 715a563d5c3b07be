#pragma once
// The INET tape's table: one trade a row as symbol, price and size; each row owns its trade copy.

#include "controls/CCVListCtrl.h"

class CEcnExecutionsList : public CCVListCtrl {
public:
    CEcnExecutionsList();
    ~CEcnExecutionsList() override;
    void DeleteItemData(void* pData) override;
};
